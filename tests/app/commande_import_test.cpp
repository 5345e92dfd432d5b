// The import command: its three steps, the messages it reports, what it leaves behind.
#include "app/commande_import.h"

#include <gtest/gtest.h>

#include <string>

#include "app/intervalle.h"
#include "commun/erreurs.h"
#include "text/nombre.h"

namespace morvane::app {
namespace {

const text::Regional fr{",", "fr"};

TEST(ImporterFichier, IrisReussit) {
    dataset::Dataset ds;
    const auto r = ImporterFichier(ds, MORVANE_SOURCE_DIR "/examples/iris.csv", fr);
    EXPECT_TRUE(r.reussi);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(ds.specimens.size(), 150u);
    EXPECT_EQ(ds.CaracteresOK, (std::vector<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(ds.minecarts.size(), 4u);
    EXPECT_EQ(TexteResume(ds, r.cellulesNonNumeriques),
              "150 spécimens, 3 espèces, 4 caractères (4 utilisables), toutes les valeurs sont des nombres.");
}

TEST(ImporterFichier, RejetPuisErreurDeLEtapeSuivante) {
    dataset::Dataset ds;
    const std::string bon = "genre;espece;a;b;c\nA;b;1;2;3\n";
    ASSERT_TRUE(ImporterOctets(ds, bon, fr).reussi);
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

TEST(ImporterFichier, EchecNeLaissePasDeTablePartielle) {
    dataset::Dataset ds;
    ASSERT_TRUE(ImporterFichier(ds, MORVANE_SOURCE_DIR "/examples/iris.csv", fr).reussi);
    // Twelve good lines, then an empty one: the first pass stops there.
    std::string contenu = "genre;espece;a;b;c\n";
    for (int i = 0; i < 12; ++i) contenu += "A;b;1;2;3\n";
    contenu += "\nA;b;1;2;3\n";
    const std::string partiel = contenu;
    const auto r = ImporterOctets(ds, partiel, fr);
    EXPECT_EQ(r.messages, (std::vector<std::string>{"Erreur : \rIndex de liste hors limites (0)"}));
    EXPECT_TRUE(ds.specimens.empty());
    EXPECT_TRUE(ds.CaracteresOK.empty());
    EXPECT_TRUE(ds.minecarts.empty());
}

TEST(ImporterFichier, SpecimenPlusCourtQueLePremier) {
    dataset::Dataset ds;
    const std::string court = "genre;espece;a;b;c\nA;b;1;2;3\nA;c;1\n";
    const auto r = ImporterOctets(ds, court, fr);
    EXPECT_EQ(r.messages, (std::vector<std::string>{"Erreur : \rArgument hors limites"}));
    EXPECT_EQ(ds.mesures.size(), 3u);  // what the import itself read stays
}

TEST(TexteResume, SignaleLesValeursNonNumeriques) {
    dataset::Dataset ds;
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
    for (int i = 0; i < 11; ++i)
        contenu += "A;b" + std::to_string(i % 3) + ";" + std::to_string(i + 1) + "E307;" + std::to_string(i) + ";1\n";
    const std::string grandes = contenu;
    ASSERT_TRUE(ImporterOctets(ds, grandes, fr).reussi);
    EXPECT_EQ(ds.minecarts, (std::vector<double>{4.0000000000000001e306, 0.333, 0.1}));

    const std::string maximum = "genre;espece;a;b;c\nA;b;1,7976931348623157E308;-1,7976931348623157E308;1\n";
    ASSERT_TRUE(ImporterOctets(ds, maximum, fr).reussi);
    EXPECT_EQ(TexteIntervalle(ds, 0, 0, ","), std::optional<std::string>("[1,79769313486232E308 ; 1,79769313486232E308]"));
    EXPECT_EQ(TexteIntervalle(ds, 1, 0, ","), std::optional<std::string>("[-1,79769313486232E308 ; -1,79769313486232E308]"));

    const std::string tropGrand = "genre;espece;a;b;c\nA;a;1,79769313486232E308;1;1\n";
    const auto r = ImporterOctets(ds, tropGrand, fr);
    ASSERT_TRUE(r.reussi);
    EXPECT_EQ(r.cellulesNonNumeriques, 1u);
    EXPECT_EQ(ds.specimens[0].caracteres[0], -1);
    EXPECT_EQ(ds.CaracteresOK, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(TexteIntervalle(ds, 0, 0, ","), std::optional<std::string>("[INF ; -INF]"));
}

// A species whose lines stop before the last characters has no value there: the
// interval shows the empty range, up to the last name and no further.
TEST(ImporterFichier, IntervalleAuDelaDesValeursDUneEspece) {
    dataset::Dataset ds;
    const std::string courte = "genre;espece;a;b;c\nA;b;1,5\nA;c;1;2;3\nA;b;;2,5\n";
    ASSERT_TRUE(ImporterOctets(ds, courte, fr).reussi);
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
    EXPECT_THROW(TexteIntervalle(ds, 3, 0, ","), ErreurHorsLimites);
    EXPECT_THROW(TexteIntervalle(ds, 0, 2, ","), ErreurHorsLimites);
}

}  // namespace
}  // namespace morvane::app
