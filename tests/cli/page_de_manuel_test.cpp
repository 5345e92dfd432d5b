// The manual page of morvane-cli against the program's own help: every command it has is
// described there, with every option it takes, and the page describes no command it lacks.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/executer.h"
#include "support/fichiers.h"

namespace morvane {
namespace {

// The lines of a help text's section, from its title ("Commandes :") to the next blank line.
std::vector<std::string> section(const std::string& aide, const std::string& titre) {
    std::istringstream lignes(aide);
    std::vector<std::string> dedans;
    bool ici = false;
    for (std::string l; std::getline(lignes, l);) {
        if (l == titre) {
            ici = true;
        } else if (ici) {
            if (l.empty()) break;
            dedans.push_back(l);
        }
    }
    return dedans;
}

// The page's text with roff's escaped hyphens as plain hyphens.
std::string page() {
    std::string texte = essai::LireFichier(MORVANE_SOURCE_DIR "/data/morvane-cli.1");
    for (std::size_t p; (p = texte.find("\\-")) != std::string::npos;) texte.replace(p, 2, "-");
    return texte;
}

// The block of the page that describes a command, up to the next command or section.
std::string bloc(const std::string& texte, const std::string& commande) {
    const std::size_t debut = texte.find("\n.SS \"" + commande + " ");
    if (debut == std::string::npos) return {};
    const std::size_t fin = texte.find("\n.S", debut + 1);
    return texte.substr(debut, fin - debut);
}

TEST(PageDeManuel, ChaqueCommandeEtChaqueOption) {
    const Sortie aide = executer("--help");
    ASSERT_EQ(aide.code, 0);
    const std::string texte = page();
    std::set<std::string> commandes;
    for (const std::string& l : section(aide.out, "Commandes :")) {
        const std::string commande = l.substr(2, l.find(' ', 2) - 2);
        commandes.insert(commande);
        SCOPED_TRACE(commande);
        const std::string decrite = bloc(texte, commande);
        ASSERT_FALSE(decrite.empty()) << "no .SS block for the command";
        const Sortie aideCommande = executer(commande + " --help");
        for (const std::string& o : section(aideCommande.out, "Options :")) {
            std::smatch option;
            ASSERT_TRUE(std::regex_search(o, option, std::regex("--[a-z-]+"))) << o;
            if (option.str() == "--help") continue;  // every command's, described once
            EXPECT_NE(decrite.find(option.str()), std::string::npos) << option.str();
            EXPECT_TRUE(std::regex_search(texte, std::regex("\n\\.TP\n\\.B[IR]? " + option.str() + "[ \n]")))
                << option.str() << " has its own entry under a .TP";
        }
    }
    EXPECT_GE(commandes.size(), 6u);
    const std::regex blocs("\n\\.SS \"([a-z-]+) ");
    for (auto b = std::sregex_iterator(texte.begin(), texte.end(), blocs); b != std::sregex_iterator(); ++b)
        EXPECT_TRUE(commandes.count((*b)[1].str())) << (*b)[1].str() << ": the page describes a command the program lacks";
}

}  // namespace
}  // namespace morvane
