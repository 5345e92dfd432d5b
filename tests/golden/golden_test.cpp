// Whole road from a CSV file to the key text, compared in full with a stored result.
// Each case is a folder: input.csv, options (one "name value" per line), expected.txt.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/commande_import.h"
#include "app/generation.h"
#include "support/fichiers.h"

namespace morvane::app {
namespace {

const std::string dossierCas = MORVANE_SOURCE_DIR "/tests/golden/";

OptionsGeneration lireOptions(const std::string& chemin) {
    OptionsGeneration o;
    std::istringstream lignes(essai::LireFichier(chemin));
    std::string nom, valeur;
    while (lignes >> nom >> valeur) {
        if (nom == "methode") o.regles.methode = valeur == "c45" ? tree::Methode::C45 : tree::Methode::CART;
        if (nom == "format") o.format = valeur == "arbre" ? Format::Arbre : Format::Botanique;
        if (nom == "regroupement") o.regles.regrouperEspeces = valeur == "oui";
        if (nom == "equivalents") o.caracteresEquivalents = valeur == "oui";
    }
    return o;
}

// The first line that differs, with its neighbours, reads better than two whole keys.
std::string difference(const std::string& attendu, const std::string& obtenu) {
    std::istringstream a(attendu), b(obtenu);
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool fa = !std::getline(a, la), fb = !std::getline(b, lb);
        if (fa && fb) return "identiques";
        if (fa || fb || la != lb)
            return "ligne " + std::to_string(n) + "\n  attendu : " + (fa ? "(fin)" : la) + "\n  obtenu  : " + (fb ? "(fin)" : lb);
    }
}

class Golden : public testing::TestWithParam<const char*> {};

TEST_P(Golden, CleIdentiqueAuResultatEnregistre) {
    const std::string cas = dossierCas + GetParam() + "/";
    dataset::Dataset ds;
    const ResultatImportCommande import = ImporterFichier(ds, cas + "input.csv", text::Regional{",", "fr"});
    ASSERT_TRUE(import.reussi);
    const ResultatGeneration r = Generer(ds, lireOptions(cas + "options"), ",");
    ASSERT_TRUE(r.texte);
    const std::string attendu = essai::LireFichier(cas + "expected.txt");
    EXPECT_TRUE(*r.texte == attendu) << difference(attendu, *r.texte);
}

INSTANTIATE_TEST_SUITE_P(Cas, Golden,
                         testing::Values("iris_cart_cle", "iris_c45_arbre_sans_regroupement",
                                         "roses_inconnus_cart_cle", "roses_inconnus_c45_arbre"));

}  // namespace
}  // namespace morvane::app
