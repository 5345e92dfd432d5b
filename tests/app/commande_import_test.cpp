// The import command: its three steps, the messages it reports, what it leaves behind.
#include "app/commande_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace morvane::app {
namespace {

const text::Regional fr{",", "fr"};

class FichierTemporaire {
public:
    explicit FichierTemporaire(const std::string& contenu)
        : m_chemin(std::filesystem::temp_directory_path() /
                   ("morvane_app_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".csv")) {
        std::ofstream(m_chemin, std::ios::binary) << contenu;
    }
    ~FichierTemporaire() { std::filesystem::remove(m_chemin); }
    std::string chemin() const { return m_chemin.string(); }

private:
    std::filesystem::path m_chemin;
};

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
    FichierTemporaire bon("genre;espece;a;b;c\nA;b;1;2;3\n");
    ASSERT_TRUE(ImporterFichier(ds, bon.chemin(), fr).reussi);
    FichierTemporaire mauvais("Genre;espece;a;b;c\nA;b;1;2;3\n");
    const auto r = ImporterFichier(ds, mauvais.chemin(), fr);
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
    FichierTemporaire partiel(contenu);
    const auto r = ImporterFichier(ds, partiel.chemin(), fr);
    EXPECT_EQ(r.messages, (std::vector<std::string>{"Erreur : \rIndex de liste hors limites (0)"}));
    EXPECT_TRUE(ds.specimens.empty());
    EXPECT_TRUE(ds.CaracteresOK.empty());
    EXPECT_TRUE(ds.minecarts.empty());
}

TEST(ImporterFichier, SpecimenPlusCourtQueLePremier) {
    dataset::Dataset ds;
    FichierTemporaire court("genre;espece;a;b;c\nA;b;1;2;3\nA;c;1\n");
    const auto r = ImporterFichier(ds, court.chemin(), fr);
    EXPECT_EQ(r.messages, (std::vector<std::string>{"Erreur : \rArgument hors limites"}));
    EXPECT_EQ(ds.mesures.size(), 3u);  // what the import itself read stays
}

TEST(TexteResume, SignaleLesValeursNonNumeriques) {
    dataset::Dataset ds;
    FichierTemporaire points("genre;espece;a;b;c\nA;b;1.5;2;3\nA;b;1.5;2.5;3\n");
    const auto r = ImporterFichier(ds, points.chemin(), fr);
    EXPECT_EQ(TexteResume(ds, r.cellulesNonNumeriques),
              "2 spécimens, 1 espèce, 3 caractères (2 utilisables), 3 valeurs non numériques lues comme "
              "inconnues (vérifiez le séparateur décimal).");
}

}  // namespace
}  // namespace morvane::app
