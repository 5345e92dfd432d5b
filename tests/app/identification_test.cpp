// The identification commands: the table to identify read and checked, the kept key made
// ready, and the cross-validation of the iris keys.
#include "app/identification.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/commande_import.h"
#include "commun/erreurs.h"
#include "dataset/import.h"
#include "support/fichiers.h"
#include "support/message_erreur.h"

namespace morvane::app {
namespace {

namespace fs = std::filesystem;

const text::Regional Francais{",", "fr"};
const std::string Iris = MORVANE_SOURCE_DIR "/examples/iris.csv";

// A specimen file of its own.
struct Fichier {
    // Must stay declared before chemin: members are initialised in declaration order, and chemin's
    // initialiser writes into this folder. The folder also has to live as long as the file is
    // read, so keep the Fichier in a named variable.
    essai::DossierTemporaire dossier;
    fs::path chemin;
    explicit Fichier(const std::string& contenu) : chemin(dossier.Ecrire("autres.csv", contenu)) {}
};

dataset::Dataset IrisImporte() {
    dataset::Dataset ds;
    EXPECT_TRUE(ImporterFichier(ds, Iris, Francais).reussi);
    return ds;
}

TEST(LireTableAIdentifier, EnTeteEtEspecesVides) {
    // The key's characters in their order, which the file must match. The messages count columns
    // from 1 with genre and espece included, so L is column 3: an H in the place of l is reported
    // at column 4, and a missing P at column 6.
    const std::vector<std::string> mesures = {"L", "l", "H", "P"};
    const struct {
        const char* contenu;
        const char* rejet;  // nullptr: accepted
    } cas[] = {
        {"genre;espece;L;l;H;P\n;;1;2;3;4\nRosa;;1;2;3;4\n", nullptr},
        {"genre;espece;L;l;H\n;;1;2;3\n",
         "Les caractères du fichier à identifier ne sont pas ceux de la clé : colonne 6 manquante (« P » attendue)."},
        {"genre;espece;L;H;l;P\n", "Les caractères du fichier à identifier ne sont pas ceux de la clé : colonne 4 "
                                   "« H » au lieu de « l »."},
        {"Genre;espece;L;l;H;P\n", dataset::MessageTitres},
        {"genre;espece;L;l\n", dataset::MessageColonnes},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.contenu);
        const Fichier f(c.contenu);
        const TableAIdentifier t = LireTableAIdentifier(f.chemin, mesures, Francais);
        // Both sides use the same marker for an accepted file, so a rejection with no expected
        // message fails, and so does an acceptance where a message was expected.
        EXPECT_EQ(t.rejet.value_or("(accepté)"), c.rejet ? c.rejet : "(accepté)");
    }
    const Fichier f("genre;espece;L;l;H;P\n;;1;2;3;4\nRosa;;1;2;3;4\n");
    const TableAIdentifier t = LireTableAIdentifier(f.chemin, mesures, Francais);
    ASSERT_EQ(t.table.specimens.size(), 2u);
    EXPECT_EQ(t.table.specimens[0].espece, "");
    EXPECT_EQ(t.table.specimens[1].espece, "Rosa");
    // The short row splits into a single field, index 0, so reading the species at index 1 fails.
    // This comes out as an exception and not through rejet, which the cases above use for heading
    // errors.
    const Fichier ligneCourte("genre;espece;L;l;H;P\nRosa\n");
    EXPECT_EQ(essai::MessageDe<ErreurIndexListe>([&] { LireTableAIdentifier(ligneCourte.chemin, mesures, Francais); }),
              "Index de liste hors limites (1)");
}

TEST(PreparerIdentification, LesSpecimensDeLaTableSurLesFeuillesDeLaCle) {
    const dataset::Dataset ds = IrisImporte();
    for (const tree::Methode m : {tree::Methode::CART, tree::Methode::C45}) {
        OptionsGeneration o;
        o.regles.methode = m;
        const auto cle = ConstruireCle(ds, o);
        const CleAIdentifier a = PreparerIdentification(*cle);
        std::size_t total = 0;
        // Summing the counts over the leaves checks that no specimen is lost or counted twice: the
        // total must be the 150 rows of the iris table.
        for (const auto& [feuille, especes] : a.specimensParFeuille) {
            // The leaf's own species first: the majority, named first on a tie.
            ASSERT_FALSE(especes.empty());
            EXPECT_EQ(especes.front().first, feuille->Espece);
            for (const auto& [espece, nombre] : especes) total += nombre;
        }
        EXPECT_EQ(total, 150u);
        // Each couplet splits in two, so a key with n couplets has n + 1 leaves. The equality also
        // shows that each leaf has its entry in specimensParFeuille.
        EXPECT_EQ(a.cle.couplets.size() + 1, a.specimensParFeuille.size());
    }
}

// The iris keys' figures as the guide prints them; a change shows here first.
TEST(Valider, Iris) {
    const dataset::Dataset ds = IrisImporte();
    // Each row adds up to the 150 specimens: 100 + 0 + 50, or 143 + 0 + 7. With species kept
    // together, a single couplet can name two species, so the 50 specimens of the third are all
    // wrong.
    const struct {
        tree::Methode methode;
        bool regrouper;
        std::size_t corrects, arretes, faux;
    } cas[] = {// Species kept together: one couplet, Iris versicolor has no leaf.
               {tree::Methode::CART, true, 100, 0, 50},
               {tree::Methode::C45, true, 100, 0, 50},
               {tree::Methode::CART, false, 143, 0, 7},
               {tree::Methode::C45, false, 143, 0, 7}};
    for (const auto& c : cas) {
        OptionsGeneration o;
        o.regles.methode = c.methode;
        o.regles.regrouperEspeces = c.regrouper;
        const analyse::ResultatValidation r = Valider(ds, o, {});
        EXPECT_EQ(r.total.corrects, c.corrects);
        EXPECT_EQ(r.total.arretes, c.arretes);
        EXPECT_EQ(r.total.faux, c.faux);
        // Stops the test here if the size is wrong, as the lines below index the list.
        ASSERT_EQ(r.parEspece.size(), 3u);
        EXPECT_EQ(r.parEspece[0].first, "Iris setosa");
        EXPECT_EQ(r.parEspece[0].second.total(), 50u);
    }
}

}  // namespace
}  // namespace morvane::app
