// The key command on a large morphometric table: import speed, the tree's build alone, the
// whole command's time and its peak resident memory against the file's size. Times are
// given with the processor time spent, less sensitive to a busy machine.
//   cle-grande-table SPECIMENS [CARACTERES=40] [ESPECES=2000] [cart|c45] [groupes]
// The command runs as a child process, so that its peak is its own.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/commande_import.h"
#include "app/generation.h"
#include "../table_sur_disque.h"

extern char** environ;

namespace {

using namespace morvane;
using Horloge = std::chrono::steady_clock;

double secondesDepuis(Horloge::time_point debut) {
    return std::chrono::duration<double>(Horloge::now() - debut).count();
}

struct Execution {
    int statut = -1;
    double secondes = 0;
    double calculS = 0;  // user and system processor time
    double pointeMo = 0;
};

// The key command, its text thrown away; the child's own peak from wait4.
Execution lancer(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    Execution e;
    const auto debut = Horloge::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    int statut = 0;
    rusage u{};
    ::wait4(pid, &statut, 0, &u);
    e.secondes = secondesDepuis(debut);
    posix_spawn_file_actions_destroy(&actions);
    e.statut = WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
    e.pointeMo = static_cast<double>(u.ru_maxrss) * 1024.0 / 1e6;  // ru_maxrss is in KiB
    e.calculS = banc::Secondes(u.ru_utime) + banc::Secondes(u.ru_stime);
    return e;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage : %s SPECIMENS [CARACTERES=40] [ESPECES=2000] [cart|c45] [groupes]\n", argv[0]);
        return 1;
    }
    const banc::TableSurDisque table(argv, argc, "morvane_cle_");
    const std::string methode = argc > 4 ? argv[4] : "cart";
    const bool groupes = argc > 5 && std::string(argv[5]) == "groupes";
    table.Presenter(13);
    const std::string chemin = table.chemin;
    const double fichierMo = table.fichierMo;

    // The command first: a child started by posix_spawn shares this process's memory until
    // it runs the command, and inherits its peak so far, which the import and the build
    // below would raise to theirs.
    std::vector<std::string> commande{MORVANE_CLI, "key", chemin, "--method", methode, "--decimal-separator", ","};
    if (!groupes) commande.emplace_back("--no-grouping");
    const Execution e = lancer(commande);
    if (e.statut != 0) {
        std::fprintf(stderr, "morvane-cli key finit avec le statut %d\n", e.statut);
        return 1;
    }

    // The import command as the window runs it, the file already in the page cache: the
    // best of three.
    const text::Regional fr{",", "fr"};
    double importS = 1e300;
    dataset::Dataset ds;
    for (int essai = 0; essai < 3; ++essai) {
        ds = dataset::Dataset();
        const auto debut = Horloge::now();
        const app::ResultatImportCommande r = app::ImporterFichier(ds, chemin, fr);
        importS = std::min(importS, secondesDepuis(debut));
        if (!r.reussi) {
            std::fprintf(stderr, "l'import échoue\n");
            return 1;
        }
    }
    std::printf("import        %.2f s, %.0f Mo/s\n", importS, fichierMo / importS);

    // The tree alone, as the command builds it, on every thread.
    {
        app::OptionsGeneration options;
        options.regles.methode = methode == "c45" ? tree::Methode::C45 : tree::Methode::CART;
        options.regles.regrouperEspeces = groupes;
        const double calcul = banc::CalculDuProcessus();
        const auto debut = Horloge::now();
        const tree::PNoeud arbre = app::ConstruireArbre(ds, options);
        std::printf("construction  %.2f s (%.2f s de calcul), l'arbre seul\n", secondesDepuis(debut),
                    banc::CalculDuProcessus() - calcul);
    }
    std::printf("clé %-4s      %.2f s (%.2f s de calcul, %s), la commande entière\n", methode.c_str(), e.secondes,
                e.calculS, groupes ? "espèces regroupées" : "sans regroupement");
    std::printf("pointe        %.1f Mo, %.2f × le fichier\n", e.pointeMo, e.pointeMo / fichierMo);
    return 0;
}
