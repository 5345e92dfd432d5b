// Runs morvane-cli as a user would, and gives back what it printed and its exit status.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/fichiers.h"

namespace morvane {

struct Sortie {
    int code = -1;
    std::string out, err;
};

// How the shell runs it, besides the arguments.
struct Lancement {
    std::string vers;                     // standard output goes there (its text is then not read back)
    std::string entree = "</dev/null";    // standard input, as a shell redirection
    std::string avant;                    // shell text before the command, e.g. "cat f | "
    std::string locale = "fr_FR.UTF-8";
};

inline Lancement sortieVers(const std::string& chemin) {
    Lancement l;
    l.vers = chemin;
    return l;
}
inline Lancement entreeDepuis(const std::string& redirection) {
    Lancement l;
    l.entree = redirection;
    return l;
}
inline Lancement apres(const std::string& tube) {
    Lancement l;
    l.avant = tube;
    return l;
}
inline Lancement sousLaLocale(const std::string& locale) {
    Lancement l;
    l.locale = locale;
    return l;
}

// Runs morvane-cli, by default with the French locale; arguments are given already quoted.
inline Sortie executer(const std::string& arguments, const Lancement& l = {}) {
    const std::filesystem::path dossier = std::filesystem::temp_directory_path();
    const std::string pid = std::to_string(::getpid());
    const std::filesystem::path out = dossier / ("morvane_cli_out_" + pid), err = dossier / ("morvane_cli_err_" + pid);
    const std::string commande = l.avant + "LC_ALL=" + l.locale + " '" MORVANE_CLI "' " + arguments + " >'" +
                                 (l.vers.empty() ? out.string() : l.vers) + "' 2>'" + err.string() + "' " +
                                 (l.avant.empty() ? l.entree : "");
    const int statut = std::system(commande.c_str());
    Sortie s;
    s.code = WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
    s.out = essai::LireFichier(out);
    s.err = essai::LireFichier(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return s;
}

}  // namespace morvane
