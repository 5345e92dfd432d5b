// Files a colleague, a spreadsheet or a script may hand over, at sizes that take a
// second or more: huge lines and headers, wide headers with many species, a million
// empty rows. Each gets a sound table.
#include <gtest/gtest.h>

#include <limits>

#include "app/commande_import.h"
#include "commun/erreurs.h"
#include "dataset/import.h"

namespace morvane::dataset {
namespace {

const text::Regional fr{",", "fr"};

TEST(GrandesTables, LignesEtEnTetesEnormes) {
    Dataset ds;
    // A line of 10 MB: one cell of digits (too large for a double: unknown).
    std::string contenu = "genre;espece;a;b;c\nA;b;" + std::string(10'000'000, '9') + ";1;2\n";
    auto r = ImporterOctets(ds, contenu, fr);
    EXPECT_EQ(ds.specimens[0].caracteres, (std::vector<double>{-1, 1, 2}));
    EXPECT_EQ(r.cellulesNonNumeriques, 1u);

    // A header of 100,000 columns.
    std::string entete = "genre;espece";
    std::string ligne = "A;b";
    for (int i = 0; i < 100'000; ++i) {
        entete += ";c" + std::to_string(i);
        ligne += ";" + std::to_string(i % 7);
    }
    EXPECT_TRUE(app::ImporterOctets(ds, entete + "\n" + ligne + "\n", fr).reussi);
    EXPECT_EQ(ds.mesures.size(), 100'000u);
    EXPECT_EQ(ds.CaracteresOK.size(), 100'000u);
    EXPECT_EQ(ds.minecarts.size(), 100'000u);
}

// 200 KB of header and short lines once asked for names × species ranges (480 MB
// here, and gigabytes with a few more lines): each species keeps only what it has.
TEST(GrandesTables, EnTeteLargeEtEspecesNombreuses) {
    std::string contenu = "genre;espece";
    for (int j = 0; j < 100'000; ++j) contenu += ";c";
    contenu += '\n';
    for (int s = 0; s < 300; ++s) contenu += "A;" + std::to_string(s) + ";" + std::to_string(s % 10) + "\n";
    contenu += "A;0;;;7\n";
    Dataset ds;
    ImporterOctets(ds, contenu, fr);
    ASSERT_EQ(ds.SpeciesList.size(), 300u);
    ASSERT_EQ(ds.min_.size(), 300u);
    for (std::size_t s = 0; s < 300; ++s) {
        EXPECT_EQ(ds.min_[s].size(), s == 0 ? 3u : 1u) << s;
        EXPECT_EQ(ds.max_[s].size(), ds.min_[s].size()) << s;
        EXPECT_EQ(BorneObservee(ds, s, 0, false), static_cast<double>(s % 10));
        EXPECT_EQ(BorneObservee(ds, s, 99'999, false), std::numeric_limits<double>::infinity());
        EXPECT_EQ(BorneObservee(ds, s, 99'999, true), -std::numeric_limits<double>::infinity());
    }
    EXPECT_EQ(BorneObservee(ds, 0, 1, false), std::numeric_limits<double>::infinity());
    EXPECT_EQ(BorneObservee(ds, 0, 2, true), 7);
    EXPECT_THROW(BorneObservee(ds, 0, 100'000, false), ErreurHorsLimites);
    EXPECT_THROW(BorneObservee(ds, 300, 0, true), ErreurHorsLimites);
}

TEST(GrandesTables, UnMillionDeLignesDePointsVirgules) {
    std::string contenu = "genre;espece;a;b;c\n";
    contenu.reserve(contenu.size() + 4'000'000);
    for (int i = 0; i < 1'000'000; ++i) contenu += ";;;\n";
    Dataset ds;
    EXPECT_TRUE(app::ImporterOctets(ds, contenu, fr).reussi);
    ASSERT_EQ(ds.specimens.size(), 1'000'000u);
    EXPECT_EQ(ds.specimens.back().espece, "");
    EXPECT_EQ(ds.specimens.back().caracteres, (std::vector<double>{-1, -1}));
    EXPECT_EQ(ds.specimens.back().id, 1'000'001);
    EXPECT_EQ(ds.SpeciesList, (std::vector<std::string>{""}));
    EXPECT_TRUE(ds.CaracteresOK.empty());
    EXPECT_EQ(ds.minecarts, (std::vector<double>{0.1, 0.1}));
}

}  // namespace
}  // namespace morvane::dataset
