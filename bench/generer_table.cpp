// generer-table SPECIMENS CARACTERES ESPECES [GRAINE] [options]: a generated specimen
// table on standard output, for timing morvane-cli on tables of any size and shape
// (--forme morphometrie: the tables that botanists measure).
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "support/epithetes_en_collision.h"
#include "support/table_generee.h"

namespace {

using morvane::essai::Forme;
using morvane::essai::ParametresTable;

// Turns the command line into table parameters and streams the generated table to standard output.
// One list of options serves both the parsing and the usage text, each entry carrying the function
// that checks and stores its value. main first sorts the words into positional ones and chosen
// options, then sets the sizes, then applies the options, and only then writes, so a refused value
// leaves standard output empty.
struct Option {
    const char* nom;
    const char* valeur;  // null: a flag
    const char* aide;
    std::function<bool(ParametresTable&, const std::string&)> appliquer;  // false: value refused
};

// Built at the first call and kept until the program ends: main holds pointers to its elements,
// which a list rebuilt at each call would leave dangling.
const std::vector<Option>& Options() {
    static const std::vector<Option> options{
        {"--forme", "NOM", "aleatoire (par défaut), egalites, equilibree, identiques ou morphometrie",
         [](ParametresTable& p, const std::string& v) {
             if (v == "aleatoire") p.forme = Forme::Aleatoire;
             else if (v == "egalites") p.forme = Forme::Egalites;
             else if (v == "equilibree") p.forme = Forme::Equilibree;
             else if (v == "identiques") p.forme = Forme::Identiques;
             else if (v == "morphometrie") p.forme = Forme::Morphometrie;
             else return false;
             // This overwrites an earlier --inconnus: "--inconnus 0.1 --forme egalites" ends with
             // a share of 0, the reverse order with 0.1.
             if (p.forme != Forme::Aleatoire && p.forme != Forme::Morphometrie) p.partInconnus = 0;
             return true;
         }},
        {"--inconnus", "P", "part des cellules non mesurées (0,05 pour aleatoire et morphometrie, 0 sinon)",
         [](ParametresTable& p, const std::string& v) {
             p.partInconnus = std::atof(v.c_str());
             // Both ends are accepted: 0 for no blank cell, 1 for nothing but blanks.
             return p.partInconnus >= 0 && p.partInconnus <= 1;
         }},
        {"--decimales", "N", "chiffres après la virgule (1)",
         [](ParametresTable& p, const std::string& v) {
             p.decimales = std::atoi(v.c_str());
             return p.decimales >= 0 && p.decimales <= 6;
         }},
        {"--collisions", nullptr, "étiquettes dont les hachages partagent leurs 16 bits bas",
         [](ParametresTable& p, const std::string&) {
             p.epithetes = morvane::essai::EpithetesEnCollision(p.especes);
             return true;
         }},
    };
    return options;
}

// Returns the failure status, so that main can end with it directly.
int Usage() {
    std::cerr << "Usage : generer-table SPECIMENS CARACTERES ESPECES [GRAINE] [options]\n";
    for (const Option& o : Options())
        std::cerr << "  " << o.nom << (o.valeur ? std::string(" ") + o.valeur : "") << "\t" << o.aide << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> positionnels;
    std::vector<std::pair<const Option*, std::string>> choisies;
    for (int i = 1; i < argc; ++i) {
        const std::string mot = argv[i];
        // Only two dashes mark an option: "-5" is taken as positional, and the check on the sizes
        // then refuses it as a count.
        if (!mot.starts_with("--")) {
            positionnels.push_back(mot);
            continue;
        }
        const Option* option = nullptr;
        for (const Option& o : Options())
            if (mot == o.nom) option = &o;
        // Checked before ++i below reads the next word. That word is the value whatever it looks
        // like, even if it starts with "--".
        if (option == nullptr || (option->valeur && i + 1 >= argc)) return Usage();
        choisies.emplace_back(option, option->valeur ? argv[++i] : "");
    }
    if (positionnels.size() < 3 || positionnels.size() > 4) return Usage();
    ParametresTable p;
    p.specimens = std::atoi(positionnels[0].c_str());
    p.caracteres = std::atoi(positionnels[1].c_str());
    p.especes = std::atoi(positionnels[2].c_str());
    if (positionnels.size() > 3) p.graine = static_cast<std::uint32_t>(std::strtoul(positionnels[3].c_str(), nullptr, 10));
    // Zero specimens pass, whereas at least one character and one species are required.
    if (p.specimens < 0 || p.caracteres < 1 || p.especes < 1) {
        std::cerr << "Des nombres positifs sont attendus.\n";
        return 1;
    }
    // In the order given, once the sizes are known (--collisions needs the species count).
    for (const auto& [o, v] : choisies)
        if (!o->appliquer(p, v)) {
            std::cerr << "Valeur refusée pour " << o->nom << " : " << v << '\n';
            return 1;
        }
    // Written as it is made: a million-specimen table need not be held whole.
    morvane::essai::EcrireTable(p, [](std::string_view tranche) { std::fwrite(tranche.data(), 1, tranche.size(), stdout); });
    // The end of the table may still be in the buffer; flushing it here lets a failed write, such
    // as on a full disk, show in the exit status.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
