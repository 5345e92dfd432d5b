// Batch identification: the header check and the per-line verdicts with their totals.
#include "dataset/table_specimens.h"
#include "analyse/lot.h"

#include <gtest/gtest.h>

#include "render/exemples.h"

namespace morvane::analyse {
namespace {

using dataset::TableSpecimens;

using namespace render::essai;

// Checks the two stages of a batch separately. The characters of a file are first compared with
// those of the key, which gives either nothing or a message on the first difference. Then a small
// table goes through IdentifierLot, and its totals, verdicts, candidates and flags are compared
// with what the key should give.
TEST(DifferenceCaracteres, NommeLaPremiereDifference) {
    const std::vector<std::string> cle = {"Longueur", "Largeur", "Hauteur"};
    // The messages count columns of the file, where the first character is column 3: index 1 of
    // the list is column 4. The second case differs at columns 4 and 5 but reports only 4, and
    // shows that case matters.
    const struct {
        std::vector<std::string> fichier;
        const char* attendu;  // nullptr: the same characters
    } cas[] = {
        {{"Longueur", "Largeur", "Hauteur"}, nullptr},
        {{"Longueur", "largeur", "Poils"},
         "Les caractères du fichier à identifier ne sont pas ceux de la clé : colonne 4 « largeur » au lieu de "
         "« Largeur »."},
        {{"Longueur", "Largeur"},
         "Les caractères du fichier à identifier ne sont pas ceux de la clé : colonne 5 manquante (« Hauteur » "
         "attendue)."},
        {{"Longueur", "Largeur", "Hauteur", "Poils"},
         "Les caractères du fichier à identifier ne sont pas ceux de la clé : colonne 6 « Poils » en trop."},
    };
    for (const auto& c : cas) {
        const std::optional<std::string> d = DifferenceCaracteres(cle, c.fichier);
        // Both sides turn "no difference" into the same words, so a null expected text is never
        // made into a string.
        EXPECT_EQ(d.value_or("(identiques)"), c.attendu ? c.attendu : "(identiques)");
    }
}

TEST(IdentifierLot, VerdictsEtTotaux) {
    const TableSpecimens table = TableRosesEtendue();
    const PNoeud arbre = ArbreRoses();
    const CleIdentification cle = PreparerCle(arbre.get(), dataset::Liste(table), MesuresRosesEtendue);
    const TableSpecimens autres = Table({
        {"Rosa alba", {2.5, 1, 11, 1}},      // agrees
        {"Rosa canina", {6, 1.8, 33, 7.5}},  // the key says gallica
        {"", {4.6, 1.1, 21, 3}},             // no species given
        {"Rosa alba", {X, X, X, X}},         // stops at couplet 1
        {"Rosa gallica", {5, X, X, X}},      // stops at couplet 2
    });
    const ResultatLot r = IdentifierLot(cle, autres);
    // Stops the test here if the size is wrong, because the lines below index the five results.
    ASSERT_EQ(r.specimens.size(), 5u);
    // Counts the leaves reached, with or without a given species: the first three rows.
    EXPECT_EQ(r.identifies, 3u);
    EXPECT_EQ(r.arretes, 2u);
    // Only the second row: Longueur 6 leads to 1', Largeur 1.8 to 2', hence Rosa gallica against
    // the given Rosa canina.
    EXPECT_EQ(r.desaccords, 1u);
    // There is no verdict without both a given species and a leaf, so the last three rows have
    // none.
    const std::optional<bool> accords[] = {true, false, std::nullopt, std::nullopt, std::nullopt};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.specimens[i].ligne, static_cast<std::int32_t>(i + 2));
        EXPECT_EQ(r.specimens[i].accord(), accords[i]);
    }
    EXPECT_TRUE(r.CandidatsDe(r.specimens[0]).empty());
    EXPECT_EQ(r.CandidatsDe(r.specimens[3]), (std::vector<std::string>{"Rosa alba", "Rosa canina", "Rosa gallica"}));
    // Longueur 5 was known and ruled out Rosa alba before the stop.
    EXPECT_EQ(r.CandidatsDe(r.specimens[4]), (std::vector<std::string>{"Rosa canina", "Rosa gallica"}));
    const std::vector<Drapeau> desaccord = Drapeaux(cle, r.specimens[1]);
    // back() on an empty vector is undefined, so this has to stop the test. The disagreement is
    // expected as the last flag.
    ASSERT_FALSE(desaccord.empty());
    EXPECT_EQ(TexteDrapeau(desaccord.back(), MesuresRosesEtendue, r.specimens[1], ","),
              "désaccord avec l'espèce donnée (Rosa canina)");
}

}  // namespace
}  // namespace morvane::analyse
