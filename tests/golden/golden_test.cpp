// Whole roads from a CSV file to a stored result, one folder of tests/golden per case.
// A case's "options" file names its input ("entree", a path from the source folder), the
// output compared ("sortie") and the generation's options, one "key value" per line. Each
// expected.<ext> file of the folder is compared in full with that output: the key text for
// "cle", the export of the format its extension names for "export" (txt is the text export
// in Windows-1252), the report's text for "rapport". With MORVANE_REECRIRE_GOLDEN=1 in the
// environment the stored files are rewritten instead, and the diff must be read before it
// is committed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "analyse/rapport.h"
#include "app/commande_import.h"
#include "app/exportation.h"
#include "app/generation.h"
#include "app/rapport_cle.h"
#include "support/fichiers.h"
#include "text/codepage.h"

namespace morvane::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path Racine = MORVANE_SOURCE_DIR;
const fs::path DossierCas = Racine / "tests/golden";
const text::Regional Francais{",", "fr"};

enum class Sortie { Cle, Export, Rapport };

struct Cas {
    fs::path entree;
    Sortie sortie = Sortie::Cle;
    OptionsGeneration options;
};

// AppliquerOption is the only place that knows the product's options. It sets the option
// that a key names and says whether it knew the key, and it refuses a value it does not know.
bool AppliquerOption(const std::string& cle, const std::string& valeur, OptionsGeneration& o) {
    const auto choix = [&](const char* a, const char* b) {
        if (valeur != a && valeur != b)
            throw std::runtime_error("value \"" + valeur + "\" of \"" + cle + "\" is neither " + a + " nor " + b);
        return valeur == a;
    };
    if (cle == "methode")
        o.regles.methode = choix("cart", "c45") ? tree::Methode::CART : tree::Methode::C45;
    else if (cle == "format")
        o.format = choix("cle", "arbre") ? Format::Botanique : Format::Arbre;
    else if (cle == "regroupement")
        o.regles.regrouperEspeces = choix("oui", "non");
    else if (cle == "equivalents")
        o.caracteresEquivalents = choix("oui", "non");
    else
        return false;
    return true;
}

// LireOptions reads an options file. An unknown key, a key given twice, a line without a
// value and a case without an input or an output are errors that name the file.
Cas LireOptions(const fs::path& chemin) {
    std::ifstream f(chemin);
    if (!f) throw std::runtime_error("cannot read " + chemin.string());
    Cas cas;
    std::vector<std::string> vues;
    std::string ligne;
    try {
        while (std::getline(f, ligne)) {
            std::istringstream mots(ligne);
            std::string cle, valeur, reste;
            if (!(mots >> cle)) continue;
            if (!(mots >> valeur) || mots >> reste) throw std::runtime_error("line \"" + ligne + "\" is not \"key value\"");
            if (std::find(vues.begin(), vues.end(), cle) != vues.end())
                throw std::runtime_error("key \"" + cle + "\" is given twice");
            vues.push_back(cle);
            if (cle == "entree")
                cas.entree = Racine / valeur;
            else if (cle == "sortie") {
                const std::map<std::string, Sortie> sorties{
                    {"cle", Sortie::Cle}, {"export", Sortie::Export}, {"rapport", Sortie::Rapport}};
                const auto s = sorties.find(valeur);
                if (s == sorties.end()) throw std::runtime_error("unknown output \"" + valeur + "\"");
                cas.sortie = s->second;
            } else if (!AppliquerOption(cle, valeur, cas.options))
                throw std::runtime_error("unknown key \"" + cle + "\"");
        }
        for (const char* obligatoire : {"entree", "sortie"})
            if (std::find(vues.begin(), vues.end(), obligatoire) == vues.end())
                throw std::runtime_error(std::string("key \"") + obligatoire + "\" is missing");
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string(e.what()) + " in " + chemin.string());
    }
    return cas;
}

// ListerCas lists the case folders in name order, so that the test list stays the same
// from run to run.
std::vector<std::string> ListerCas() {
    std::vector<std::string> noms;
    for (const auto& e : fs::directory_iterator(DossierCas))
        if (e.is_directory()) noms.push_back(e.path().filename().string());
    std::sort(noms.begin(), noms.end());
    return noms;
}

// Extensions gives the expected files of a case folder by their extension, without the dot.
std::vector<std::string> Extensions(const fs::path& dossier) {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(dossier)) {
        const fs::path nom = e.path().filename();
        if (nom.stem() == "expected") r.push_back(nom.extension().string().substr(1));
    }
    std::sort(r.begin(), r.end());
    return r;
}

// Every export carries the same provenance, so that the stored files hold one date.
Provenance ProvenanceDe(const fs::path& entree) { return {"/chemin/vers/" + entree.filename().string(), 2025y / 12 / 15}; }

// Obtenir computes the output that an expected file with this extension is compared with.
std::string Obtenir(const Cas& cas, const dataset::Dataset& ds, const std::string& extension) {
    switch (cas.sortie) {
        case Sortie::Cle: {
            if (extension != "txt") throw std::runtime_error("a key is compared with expected.txt only");
            const ResultatGeneration r = Generer(ds, cas.options, ",");
            if (!r.texte) throw std::runtime_error("the generation rendered no text");
            return *r.texte;
        }
        case Sortie::Export: {
            const std::map<std::string, FormatExport> formats{{"html", FormatExport::Html},
                                                              {"svg", FormatExport::Svg},
                                                              {"dot", FormatExport::Dot},
                                                              {"txt", FormatExport::Texte}};
            const auto f = formats.find(extension);
            if (f == formats.end()) throw std::runtime_error("no export is compared with expected." + extension);
            const std::string contenu = ContenuExport(*ConstruireCle(ds, cas.options), f->second, ProvenanceDe(cas.entree), ",");
            return f->second == FormatExport::Texte ? text::EncoderCodePage(contenu) : contenu;
        }
        case Sortie::Rapport:
            if (extension != "txt") throw std::runtime_error("a report is compared with expected.txt only");
            return analyse::TexteRapport(RapportDeCle(*ConstruireCle(ds, cas.options), Francais), ",");
    }
    throw std::logic_error("unknown output");
}

// The first line that differs reads better than two whole files.
std::string Difference(const std::string& attendu, const std::string& obtenu) {
    std::istringstream a(attendu), b(obtenu);
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool fa = !std::getline(a, la), fb = !std::getline(b, lb);
        if (fa && fb) return "the lines are the same; the line ends differ";
        if (fa || fb || la != lb)
            return "line " + std::to_string(n) + "\n  expected: " + (fa ? "(end)" : la) + "\n  obtained: " + (fb ? "(end)" : lb);
    }
}

class Golden : public testing::TestWithParam<std::string> {};

TEST_P(Golden, IdentiqueAuResultatEnregistre) {
    const fs::path dossier = DossierCas / GetParam();
    try {
        const Cas cas = LireOptions(dossier / "options");
        dataset::Dataset ds;
        ASSERT_TRUE(ImporterFichier(ds, cas.entree.string(), Francais).reussi) << cas.entree;
        const std::vector<std::string> extensions = Extensions(dossier);
        ASSERT_FALSE(extensions.empty()) << "no expected file in " << dossier;
        const bool reecrire = std::getenv("MORVANE_REECRIRE_GOLDEN") != nullptr;
        for (const std::string& extension : extensions) {
            const fs::path fichier = dossier / ("expected." + extension);
            SCOPED_TRACE(fichier.string());
            const std::string obtenu = Obtenir(cas, ds, extension);
            if (reecrire) std::ofstream(fichier, std::ios::binary) << obtenu;
            const std::string attendu = essai::LireFichier(fichier);
            ASSERT_FALSE(attendu.empty());
            EXPECT_TRUE(obtenu == attendu) << Difference(attendu, obtenu)
                                           << "\n(MORVANE_REECRIRE_GOLDEN=1 rewrites the file)";
        }
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Cas, Golden, testing::ValuesIn(ListerCas()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// The reader refuses what it does not know rather than build a case with the defaults.
TEST(OptionsGolden, RefusentCeQuEllesNeConnaissentPas) {
    const essai::DossierTemporaire dossier;
    const struct {
        const char* texte;
        std::string message;
    } cas[] = {
        {"entree examples/iris.csv\nsortie cle\nmethod cart\n", "unknown key \"method\""},
        {"entree examples/iris.csv\nsortie html\n", "unknown output \"html\""},
        {"entree examples/iris.csv\nsortie cle\nmethode id3\n", "value \"id3\" of \"methode\" is neither cart nor c45"},
        {"entree examples/iris.csv\nsortie cle\nformat\n", "line \"format\" is not \"key value\""},
        {"entree examples/iris.csv\nsortie cle\nformat cle arbre\n", "line \"format cle arbre\" is not \"key value\""},
        {"entree examples/iris.csv\nsortie cle\nsortie rapport\n", "key \"sortie\" is given twice"},
        {"sortie cle\n", "key \"entree\" is missing"},
        {"entree examples/iris.csv\n", "key \"sortie\" is missing"},
    };
    for (const auto& c : cas) {
        const fs::path chemin = dossier.Ecrire("options", c.texte);
        try {
            LireOptions(chemin);
            ADD_FAILURE() << "accepted: " << c.texte;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message + " in " + chemin.string());
        }
    }
    const fs::path chemin = dossier.Ecrire("options", "entree examples/iris.csv\nsortie rapport\nmethode c45\n");
    const Cas lu = LireOptions(chemin);
    EXPECT_EQ(lu.entree, Racine / "examples/iris.csv");
    EXPECT_EQ(lu.sortie, Sortie::Rapport);
    EXPECT_EQ(lu.options.regles.methode, tree::Methode::C45);
}

}  // namespace
}  // namespace morvane::app
