// morvane-cli: the program's commands from a shell, for scripting and batch work.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/cle_generee.h"
#include "app/commande_import.h"
#include "app/generation.h"
#include "app/intervalle.h"
#include "app/sauvegarde.h"
#include "commun/erreurs.h"
#include "dataset/csv.h"
#include "text/nombre.h"
#include "text/regional.h"
#include "text/unicode.h"

namespace {

using namespace morvane;

constexpr int SortieOk = 0, SortieErreur = 1, SortieImport = 2, SortieTropPeu = 3;

const char* const Aide =
    "Usage : morvane-cli COMMANDE FICHIER [options]\n"
    "\n"
    "Commandes :\n"
    "  summary FICHIER       spécimens, espèces, caractères, caractères utilisables,\n"
    "                        valeurs non numériques lues comme inconnues\n"
    "  gaps FICHIER          l'écart minimal par défaut de chaque caractère (nom<TAB>écart)\n"
    "  usable FICHIER        les caractères utilisables (indice<TAB>nom)\n"
    "  interval FICHIER --character NOM_OU_INDICE --species ESPECE\n"
    "                        l'intervalle observé, comme « Afficher l'intervalle »\n"
    "  tree FICHIER [--method cart|c45] [--no-grouping] [--gaps \"G0;G1;…\"]\n"
    "                        l'arbre, un nœud par ligne : profondeur, puis\n"
    "                        « test », indice du caractère et seuil, ou « feuille » et espèce\n"
    "  key FICHIER [--method cart|c45] [--format key|tree] [--no-grouping]\n"
    "      [--no-equivalents] [--gaps \"G0;G1;…\"] [--output CHEMIN [--encoding cp1252|utf-8]]\n"
    "                        la clé, comme la fenêtre la produit\n"
    "\n"
    "Options communes :\n"
    "  --decimal-separator C  le séparateur décimal (par défaut celui de la locale)\n"
    "  --help                 cette aide\n"
    "\n"
    "Codes de sortie : 0 réussite, 1 erreur, 2 erreur ou rejet à l'import,\n"
    "3 moins de 10 spécimens.\n";

class ErreurUsage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Arguments {
    std::string commande, fichier;
    std::map<std::string, std::string> valeurs;  // --option valeur
    std::map<std::string, bool> drapeaux;        // --option
    bool aide = false;
};

Arguments lireArguments(int argc, char** argv) {
    static const std::vector<std::string> avecValeur = {"--method",  "--format",    "--gaps",
                                                        "--output",  "--encoding",  "--decimal-separator",
                                                        "--species", "--character"};
    static const std::vector<std::string> sansValeur = {"--no-grouping", "--no-equivalents"};
    Arguments a;
    std::vector<std::string> positionnels;
    for (int i = 1; i < argc; ++i) {
        const std::string mot = argv[i];
        if (mot == "--help" || mot == "-h") {
            a.aide = true;
        } else if (std::find(avecValeur.begin(), avecValeur.end(), mot) != avecValeur.end()) {
            if (i + 1 >= argc) throw ErreurUsage("l'option " + mot + " attend une valeur");
            a.valeurs[mot] = argv[++i];
        } else if (std::find(sansValeur.begin(), sansValeur.end(), mot) != sansValeur.end()) {
            a.drapeaux[mot] = true;
        } else if (mot.starts_with("--")) {
            throw ErreurUsage("option inconnue : " + mot);
        } else {
            positionnels.push_back(mot);
        }
    }
    if (a.aide) return a;
    if (positionnels.size() != 2) throw ErreurUsage("il faut une commande et un fichier");
    a.commande = positionnels[0];
    a.fichier = positionnels[1];
    return a;
}

std::string valeur(const Arguments& a, const std::string& option, const std::string& defaut) {
    const auto it = a.valeurs.find(option);
    return it == a.valeurs.end() ? defaut : it->second;
}

// The import command's messages on stderr, each line break of the program's own.
bool importer(dataset::Dataset& ds, const Arguments& a, const text::Regional& regional, std::size_t* nonNumeriques) {
    const app::ResultatImportCommande r = app::ImporterFichier(ds, a.fichier, regional);
    for (std::string m : r.messages) {
        for (char& c : m)
            if (c == '\r') c = '\n';
        std::cerr << m << '\n';
    }
    if (nonNumeriques) *nonNumeriques = r.cellulesNonNumeriques;
    return r.reussi;
}

void appliquerEcarts(dataset::Dataset& ds, const Arguments& a, const text::Regional& regional) {
    const auto it = a.valeurs.find("--gaps");
    if (it == a.valeurs.end()) return;
    std::vector<std::string> champs;
    dataset::ParseCSVLine(it->second, champs);
    if (champs.size() != ds.mesures.size())
        throw ErreurUsage("--gaps attend un écart par caractère (" + std::to_string(ds.mesures.size()) +
                          " attendus, " + std::to_string(champs.size()) + " donnés)");
    ds.minecarts.resize(std::max(ds.minecarts.size(), champs.size()));
    for (std::size_t i = 0; i < champs.size(); ++i)
        ds.minecarts[i] = text::corrigeSeparateurDecimal(champs[i], regional.separateurDecimal);
}

app::Methode methode(const Arguments& a) {
    const std::string m = valeur(a, "--method", "cart");
    if (m == "cart") return app::Methode::CART;
    if (m == "c45") return app::Methode::C45;
    throw ErreurUsage("--method attend cart ou c45");
}

void ecrireArbre(const tree::TNoeud& n, int profondeur, const std::string& sep) {
    if (n.IsFeuille) {
        std::cout << profondeur << "\tfeuille\t" << n.Espece << '\n';
        return;
    }
    std::cout << profondeur << "\ttest\t" << n.IndexCaractere << '\t' << text::TexteNombre(n.Seuil, sep) << '\n';
    ecrireArbre(*n.Gauche, profondeur + 1, sep);
    ecrireArbre(*n.Droite, profondeur + 1, sep);
}

int executer(const Arguments& a, text::Regional regional) {
    regional.separateurDecimal = valeur(a, "--decimal-separator", regional.separateurDecimal);
    const std::string& sep = regional.separateurDecimal;
    dataset::Dataset ds;
    std::size_t nonNumeriques = 0;

    if (a.commande == "summary") {
        if (!importer(ds, a, regional, &nonNumeriques)) return SortieImport;
        std::cout << "Spécimens : " << ds.specimens.size() << '\n'
                  << "Espèces : " << ds.SpeciesList.size() << '\n'
                  << "Caractères : " << ds.mesures.size() << '\n'
                  << "Caractères utilisables : " << ds.CaracteresOK.size() << '\n'
                  << "Valeurs non numériques lues comme inconnues : " << nonNumeriques << '\n';
        return SortieOk;
    }
    if (a.commande == "gaps") {
        if (!importer(ds, a, regional, nullptr)) return SortieImport;
        for (std::size_t i = 0; i < ds.mesures.size() && i < ds.minecarts.size(); ++i)
            std::cout << ds.mesures[i] << '\t' << text::TexteNombre(ds.minecarts[i], sep) << '\n';
        return SortieOk;
    }
    if (a.commande == "usable") {
        if (!importer(ds, a, regional, nullptr)) return SortieImport;
        for (std::int32_t i : ds.CaracteresOK) std::cout << i << '\t' << ds.mesures[static_cast<std::size_t>(i)] << '\n';
        return SortieOk;
    }
    if (a.commande == "interval") {
        const std::string caractere = valeur(a, "--character", "");
        const std::string espece = valeur(a, "--species", "");
        if (caractere.empty() || espece.empty()) throw ErreurUsage("interval attend --character et --species");
        if (!importer(ds, a, regional, nullptr)) return SortieImport;
        int i = -1, s = -1;
        for (std::size_t k = 0; k < ds.mesures.size() && i < 0; ++k)
            if (ds.mesures[k] == caractere) i = static_cast<int>(k);
        if (i < 0 && !caractere.empty() && caractere.find_first_not_of("0123456789") == std::string::npos &&
            caractere.size() < 10 && std::stoi(caractere) < static_cast<int>(ds.mesures.size()))
            i = std::stoi(caractere);
        if (i < 0) throw Erreur("Caractère inconnu : " + caractere);
        for (std::size_t k = 0; k < ds.SpeciesList.size() && s < 0; ++k)
            if (text::EgauxSansCasse(ds.SpeciesList[k], espece, regional)) s = static_cast<int>(k);
        if (s < 0) throw Erreur("Espèce inconnue : " + espece);
        std::cout << *app::TexteIntervalle(ds, i, s, sep) << '\n';
        return SortieOk;
    }
    if (a.commande == "tree" || a.commande == "key") {
        app::OptionsGeneration options;
        options.methode = methode(a);
        options.regrouperEspeces = !a.drapeaux.count("--no-grouping");
        options.caracteresEquivalents = !a.drapeaux.count("--no-equivalents");
        const std::string format = valeur(a, "--format", "key");
        if (format == "key")
            options.format = app::Format::Botanique;
        else if (format == "tree")
            options.format = app::Format::Arbre;
        else
            throw ErreurUsage("--format attend key ou tree");
        const std::string encodage = valeur(a, "--encoding", "cp1252");
        if (encodage != "cp1252" && encodage != "utf-8") throw ErreurUsage("--encoding attend cp1252 ou utf-8");

        if (!importer(ds, a, regional, nullptr)) return SortieImport;
        appliquerEcarts(ds, a, regional);
        if (ds.specimens.size() < app::MinimumSpecimens) {
            std::cerr << app::MessageTropPeuDeSpecimens << '\n';
            return SortieTropPeu;
        }
        if (a.commande == "tree") {
            ecrireArbre(*app::ConstruireCle(ds, options)->arbre, 0, sep);
            return SortieOk;
        }
        const app::ResultatGeneration r = app::Generer(ds, options, sep);
        const std::string texte = r.texte.value_or("");
        const auto sortie = a.valeurs.find("--output");
        if (sortie == a.valeurs.end()) {
            std::cout << texte;
        } else {
            app::EnregistrerTexte(sortie->second, texte, encodage == "utf-8" ? "UTF-8" : "windows-1252");
        }
        return SortieOk;
    }
    throw ErreurUsage("commande inconnue : " + a.commande);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Arguments a = lireArguments(argc, argv);
        if (a.aide) {
            std::cout << Aide;
            return SortieOk;
        }
        return executer(a, text::RegionalDepuisEnvironnement());
    } catch (const ErreurUsage& e) {
        std::cerr << "morvane-cli : " << e.what() << "\n(morvane-cli --help pour l'aide)\n";
        return SortieErreur;
    } catch (const std::bad_alloc&) {
        std::cerr << "Mémoire insuffisante.\n";
        return SortieErreur;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return SortieErreur;
    }
}
