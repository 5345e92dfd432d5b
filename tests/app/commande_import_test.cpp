// The import command: its three steps, the messages it reports, what it leaves behind.
#include "app/commande_import.h"

#include <gtest/gtest.h>

#include <string>

#include "app/intervalle.h"
#include "commun/erreurs.h"
#include "text/nombre.h"

namespace morvane::app {
namespace {

// Decimal comma and French: a number written with a point is not read as one under this setting.
const text::Regional fr{",", "fr"};

// The reference case: a clean table gives no message, and each of its four characters is usable
// and has a gap.
TEST(ImporterFichier, IrisReussit) {
    dataset::Dataset ds;
    const auto r = ImporterFichier(ds, MORVANE_SOURCE_DIR "/examples/iris.csv", fr);
    EXPECT_TRUE(r.reussi);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(ds.specimens.size(), 150u);
    // Indices count from the first measured column, so 0 is the third column of the file.
    EXPECT_EQ(ds.CaracteresOK, (std::vector<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(ds.minecarts.size(), 4u);
    // The number of unreadable cells belongs to the import's result, not to the table, so it is
    // passed separately; 0 gives the closing words about all values being numbers.
    EXPECT_EQ(TexteResume(ds, r.cellulesNonNumeriques),
              "150 spécimens, 3 espèces, 4 caractères (4 utilisables), toutes les valeurs sont des nombres.");
}

// A refused title doesn't end the command: the next step still runs, fails on what it lacks and
// adds its own message, in that order.
TEST(ImporterFichier, RejetPuisErreurDeLEtapeSuivante) {
    dataset::Dataset ds;
    const std::string bon = "genre;espece;a;b;c\nA;b;1;2;3\n";
    // The table is filled first, so that finding it empty afterwards proves the failed import
    // cleared it.
    ASSERT_TRUE(ImporterOctets(ds, bon, fr).reussi);
    // One capital letter is enough for a refusal: titles are compared with case.
    const std::string mauvais = "Genre;espece;a;b;c\nA;b;1;2;3\n";
    const auto r = ImporterOctets(ds, mauvais, fr);
    EXPECT_FALSE(r.reussi);
    EXPECT_EQ(r.messages, (std::vector<std::string>{
                              "Erreur le titre de la première colonne doit être \"genre\" et le titre de la "
                              "deuxième colonne doit être \"espece\" !",
                              "Erreur : \rArgument hors limites"}));
    EXPECT_TRUE(ds.specimens.empty());
    EXPECT_TRUE(ds.CaracteresOK.empty());
    EXPECT_TRUE(ds.minecarts.empty());
}

// Here the failure comes in the middle of the reading, after twelve valid lines, and none of them
// may remain, nor anything of the iris table imported before.
TEST(ImporterFichier, EchecNeLaissePasDeTablePartielle) {
    dataset::Dataset ds;
    ASSERT_TRUE(ImporterFichier(ds, MORVANE_SOURCE_DIR "/examples/iris.csv", fr).reussi);
    // Twelve good lines, then an empty one: the first pass stops there.
    std::string contenu = "genre;espece;a;b;c\n";
    for (int i = 0; i < 12; ++i) contenu += "A;b;1;2;3\n";
    contenu += "\nA;b;1;2;3\n";
    const std::string partiel = contenu;
    const auto r = ImporterOctets(ds, partiel, fr);
    // The empty line splits into no field at all, so asking for its field 0 is already out of
    // range.
    EXPECT_EQ(r.messages, (std::vector<std::string>{"Erreur : \rIndex de liste hors limites (0)"}));
    EXPECT_TRUE(ds.specimens.empty());
    EXPECT_TRUE(ds.CaracteresOK.empty());
    EXPECT_TRUE(ds.minecarts.empty());
}

// The short line is read without complaint and refused by a later step, hence a different message
// from that of the empty line.
TEST(ImporterFichier, SpecimenPlusCourtQueLePremier) {
    dataset::Dataset ds;
    const std::string court = "genre;espece;a;b;c\nA;b;1;2;3\nA;c;1\n";
    const auto r = ImporterOctets(ds, court, fr);
    EXPECT_EQ(r.messages, (std::vector<std::string>{"Erreur : \rArgument hors limites"}));
    EXPECT_EQ(ds.mesures.size(), 3u);  // what the import itself read stays
}

// A failed import says where it stopped and why, beside its message boxes.
TEST(TexteEchecImport, NommeLaLigneEtLaCause) {
    const std::string douze = [] {
        std::string t;
        for (int i = 0; i < 12; ++i) t += "A;b;1;2;3\n";
        return t;
    }();
    // Lines are counted from 1, titles included. The least width is 5: genus, species and three
    // characters. The noun follows French usage, singular for 0 and 1 ("0 champ") and plural from
    // 2 ("3 champs").
    const struct {
        std::string contenu;
        std::string texte;
    } cas[] = {
        {"", "Import impossible : le fichier est vide."},
        {"Genre;espece;a;b;c\nA;b;1;2;3\n",
         "Import impossible, ligne 1 : le titre de la première colonne est « Genre » au lieu de « genre »."},
        {"genre;Espèce;a;b;c\nA;b;1;2;3\n",
         "Import impossible, ligne 1 : le titre de la deuxième colonne est « Espèce » au lieu de « espece »."},
        {"genre;espece;a;b\nA;b;1;2\n", "Import impossible, ligne 1 : 4 colonnes au lieu d'au moins 5."},
        {"genre\nA;b;1;2;3\n", "Import impossible, ligne 1 : 1 champ au lieu d'au moins 5."},
        {"genre;espece;a;b;c\n" + douze + "A\n" + douze, "Import impossible, ligne 14 : 1 champ au lieu de 5."},
        {"genre;espece;a;b;c\n" + douze + "\n", "Import impossible, ligne 14 : 0 champ au lieu de 5."},
        // Read whole, then refused by the usable characters: the first line shorter than the first.
        {"genre;espece;a;b;c\nA;b;1;2;3\nA;c;1;2;3\nA;c;1\nA;b;4;;\n",
         "Import impossible, ligne 4 : 3 champs au lieu de 5."},
        {"genre;espece;a;b;c\n", "Import impossible : aucun spécimen sous la ligne des titres."},
    };
    for (const auto& c : cas) {
        // A new table for each case, so that no case depends on what the one before left.
        dataset::Dataset ds;
        const auto r = ImporterOctets(ds, c.contenu, fr);
        EXPECT_FALSE(r.reussi) << c.contenu;
        EXPECT_EQ(TexteEchecImport(r), c.texte) << c.contenu;
    }
    dataset::Dataset ds;
    // A file that can't be opened comes back as a failed result with its reason, not as an
    // exception.
    EXPECT_EQ(TexteEchecImport(ImporterFichier(ds, "/nonexistent/table.csv", fr)),
              "Import impossible : Impossible d'ouvrir le fichier \"/nonexistent/table.csv\". Le fichier spécifié est "
              "introuvable.");
    // After a success the text is empty, even in a table whose last import failed.
    EXPECT_EQ(TexteEchecImport(ImporterFichier(ds, MORVANE_SOURCE_DIR "/examples/iris.csv", fr)), "");
}

// What a French spreadsheet often writes: Windows-1252, read as UTF-8.
TEST(AvertissementUtf8, CompteLesCaracteresIllisibles) {
    dataset::Dataset ds;
    // In UTF-8 the byte 0xE9 opens a sequence of three bytes; the "t" and "p" after it can't
    // continue one, so each title counts for one unreadable character, two in all.
    std::string contenu = "genre;espece;p\xE9tale;s\xE9pale;tige\n";
    for (int i = 0; i < 10; ++i) contenu += "A;b;1;2;3\n";
    const auto r = ImporterOctets(ds, contenu, fr);
    // Unreadable characters give a warning and don't make the import fail.
    EXPECT_TRUE(r.reussi);
    EXPECT_EQ(AvertissementUtf8(r),
              "2 caractères illisibles : le fichier n'est pas en UTF-8 ; enregistrez-le en « CSV UTF-8 ».");
    // Nothing to report is nullopt here, where TexteEchecImport gives an empty string.
    EXPECT_EQ(AvertissementUtf8(ImporterFichier(ds, MORVANE_SOURCE_DIR "/examples/iris.csv", fr)), std::nullopt);
    // A single bad byte, in a species name this time, to check the singular wording.
    std::string un = "genre;espece;a;b;c\nA;b\xE9;1;2;3\n";
    EXPECT_EQ(AvertissementUtf8(ImporterOctets(ds, un, fr)),
              "1 caractère illisible : le fichier n'est pas en UTF-8 ; enregistrez-le en « CSV UTF-8 ».");
}

TEST(TexteResume, SignaleLesValeursNonNumeriques) {
    dataset::Dataset ds;
    // With a decimal comma, "1.5" twice and "2.5" once make three unreadable cells. Column a is
    // left without any value and is no longer usable; b keeps its 2, so two of the three
    // characters remain.
    const std::string points = "genre;espece;a;b;c\nA;b;1.5;2;3\nA;b;1.5;2.5;3\n";
    const auto r = ImporterOctets(ds, points, fr);
    EXPECT_EQ(TexteResume(ds, r.cellulesNonNumeriques),
              "2 spécimens, 1 espèce, 3 caractères (2 utilisables), 3 valeurs non numériques lues comme "
              "inconnues (vérifiez le séparateur décimal).");
}

// Found by fuzzing: values near 1E308 gave infinite gaps. The largest double is a
// value; the text it is shown with, one past it, is too large to be one.
TEST(ImporterFichier, TresGrandesValeurs) {
    dataset::Dataset ds;
    std::string contenu = "genre;espece;a;b;c\n";
    // Eleven values from 1E307 to 1.1E308. The last two already add up to 2.1E308, past the
    // largest double of about 1.798E308, so a plain sum of them would be infinite.
    for (int i = 0; i < 11; ++i)
        contenu += "A;b" + std::to_string(i % 3) + ";" + std::to_string(i + 1) + "E307;" + std::to_string(i) + ";1\n";
    const std::string grandes = contenu;
    ASSERT_TRUE(ImporterOctets(ds, grandes, fr).reussi);
    // The gaps are compared exactly, so a change in the order of the calculation may show here.
    EXPECT_EQ(ds.minecarts, (std::vector<double>{4.0000000000000001e306, 0.333, 0.1}));

    const std::string maximum = "genre;espece;a;b;c\nA;b;1,7976931348623157E308;-1,7976931348623157E308;1\n";
    ASSERT_TRUE(ImporterOctets(ds, maximum, fr).reussi);
    // The largest double is shown with 15 significant digits, which rounds it up to a number no
    // double can hold. That very text is the input of the next import.
    EXPECT_EQ(TexteIntervalle(ds, 0, 0, ","), std::optional<std::string>("[1,79769313486232E308 ; 1,79769313486232E308]"));
    EXPECT_EQ(TexteIntervalle(ds, 1, 0, ","), std::optional<std::string>("[-1,79769313486232E308 ; -1,79769313486232E308]"));

    const std::string tropGrand = "genre;espece;a;b;c\nA;a;1,79769313486232E308;1;1\n";
    const auto r = ImporterOctets(ds, tropGrand, fr);
    ASSERT_TRUE(r.reussi);
    // The oversized number is treated as an unreadable cell: the import succeeds, the cell is
    // stored as -1, and column 0, left without a value, drops out of the usable characters.
    EXPECT_EQ(r.cellulesNonNumeriques, 1u);
    EXPECT_EQ(ds.specimens[0].caracteres[0], -1);
    EXPECT_EQ(ds.CaracteresOK, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(TexteIntervalle(ds, 0, 0, ","), std::optional<std::string>("[INF ; -INF]"));
}

// A species whose lines stop before the last characters has no value there: the
// interval shows the empty range, up to the last name and no further.
TEST(ImporterFichier, IntervalleAuDelaDesValeursDUneEspece) {
    dataset::Dataset ds;
    // Lines longer than the first specimen are accepted, unlike the shorter one refused in
    // SpecimenPlusCourtQueLePremier. Species b has 1,5 on one line and 2,5 on another, with an
    // empty cell between, and nothing for c.
    const std::string courte = "genre;espece;a;b;c\nA;b;1,5\nA;c;1;2;3\nA;b;;2,5\n";
    ASSERT_TRUE(ImporterOctets(ds, courte, fr).reussi);
    // The empty cell must not widen the range of a, which stays at 1,5 alone. For c, species 0 has
    // no value and shows the empty range, while species 1 shows its 3.
    const struct {
        int caractere, espece;
        const char* texte;
    } cas[] = {
        {0, 0, "[1,5 ; 1,5]"},
        {1, 0, "[2,5 ; 2,5]"},
        {2, 0, "[INF ; -INF]"},
        {2, 1, "[3 ; 3]"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(TexteIntervalle(ds, c.caractere, c.espece, ","), std::optional<std::string>(c.texte)) << c.texte;
    // Three characters and two species, so 3 and 2 are the first indices past the end: these throw
    // instead of showing an empty range.
    EXPECT_THROW(TexteIntervalle(ds, 3, 0, ","), ErreurHorsLimites);
    EXPECT_THROW(TexteIntervalle(ds, 0, 2, ","), ErreurHorsLimites);
}

}  // namespace
}  // namespace morvane::app
