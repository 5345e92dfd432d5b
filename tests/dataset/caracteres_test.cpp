// These tests check CaracteresUtilisables and CalculerMinEcarts.
#include "dataset/table_specimens.h"
#include "dataset/caracteres.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <limits>
#include <random>

#include "commun/erreurs.h"
#include "support/table_litterale.h"

namespace morvane::dataset {
namespace {

using dataset::TableSpecimens;
using essai::Table;

TEST(CaracteresUtilisables, Cas) {
    const auto sansNoms = SIZE_MAX;
    EXPECT_EQ(CaracteresUtilisables(Liste(Table({{"A", {1, -1, 3}}})), sansNoms), (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(CaracteresUtilisables(Liste(Table({{"A", {1, 2, 3}}, {"B", {1, -1, 3}}, {"A", {-1, 2, -1}}})), sansNoms),
              (std::vector<std::int32_t>{0, 2}));
    // Letter case makes two species here.
    EXPECT_EQ(CaracteresUtilisables(Liste(Table({{"A b", {1, 2}}, {"a B", {-1, 2}}})), sansNoms),
              (std::vector<std::int32_t>{1}));
    EXPECT_TRUE(CaracteresUtilisables(Liste(Table({{"A", {}}, {"B", {1, 2}}})), sansNoms).empty());
    // Values past the last name are never usable.
    EXPECT_EQ(CaracteresUtilisables(Liste(Table({{"A", {1, 2, 3, 4}}})), 3), (std::vector<std::int32_t>{0, 1, 2}));
}

TEST(CaracteresUtilisables, Erreurs) {
    EXPECT_THROW(CaracteresUtilisables({}, 3), ErreurHorsLimites);
    EXPECT_THROW(CaracteresUtilisables(Liste(Table({{"A", {1, 2}}, {"B", {1}}})), 3), ErreurHorsLimites);
}

TEST(CalculerMinEcarts, TableDesEcarts) {
    const struct {
        std::vector<double> valeurs;
        double ecart;
    } cas[] = {
        {{-1, -1}, 0.1},
        {{10, 20, 30}, 1.333},
        {{100, 200}, 10},
        {{1, 2}, 0.1},
        {{4.6875}, 0.312},
        {{-5, -3}, 0.1},
        {{1.2, 3, 45, 2}, 0.167},
        {{89.5575}, 5.971},
        {{-1, 30, -1}, 2},
    };
    for (const auto& c : cas) {
        TableSpecimens t;
        for (double v : c.valeurs) t.Ajouter("A", {v}, 2);
        std::vector<double> ecarts{42, 42};
        CalculerMinEcarts(Liste(t), ecarts);
        ASSERT_EQ(ecarts.size(), 1u);
        EXPECT_EQ(ecarts[0], c.ecart);
    }
}

// The thousandths of a gap leave the double range from a median near 2.7E306, but the
// gap itself (about median / 15) never does.
TEST(CalculerMinEcarts, GrandesMedianesDonnentDesEcartsFinis) {
    const double max = std::numeric_limits<double>::max();
    const struct {
        std::vector<double> valeurs;
        double ecart;
    } cas[] = {
        {{2.7e306}, 1.7999999999999999e305},
        {{4.05e307}, 2.7000000000000002e306},
        {{1e307, 2e307}, 1e306},
        {{max}, 1.1984620899082106e307},
        {{-1, max, max}, 1.1984620899082106e307},
        {{-max, -max}, 0.1},
    };
    for (const auto& c : cas) {
        TableSpecimens t;
        for (double v : c.valeurs) t.Ajouter("A", {v}, 2);
        std::vector<double> ecarts;
        CalculerMinEcarts(Liste(t), ecarts);
        ASSERT_EQ(ecarts.size(), 1u);
        EXPECT_EQ(ecarts[0], c.ecart) << c.valeurs.front();
    }
}

// ecartParTri computes the gap from the plainly sorted values, in the same extended precision.
double ecartParTri(std::vector<double> v) {
    std::erase(v, -1.0);
    if (v.empty()) return 0.1;
    std::sort(v.begin(), v.end());
    const std::size_t h = v.size() / 2;
    const long double mediane = v.size() % 2 != 0 ? v[h] : (static_cast<long double>(v[h - 1]) + v[h]) / 2.0L;
    long double g = static_cast<long double>(static_cast<double>(mediane)) / 15.0L;
    if (g < 0.1L) g = 0.1L;
    return static_cast<double>(std::nearbyint(g * 1000.0L)) / 1000.0;
}

// Long columns take another way to their median than short ones. Both ways agree with
// sorting, whatever the spread, the ties and the share of unknown values are.
TEST(CalculerMinEcarts, LonguesColonnesCommeLeTri) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const std::function<double()> tirages[] = {
        [&] { return std::round(u(gen) * 3000) / 10; },                 // One decimal gives many ties.
        [&] { return 5.0; },                                           // Every value is the same.
        [&] { return u(gen) < 0.5 ? 5.0 : 6.0; },                      // Two values alternate at random.
        [&] { return std::pow(10.0, -300 + 600 * u(gen)); },           // Every magnitude occurs.
        [&] { return u(gen) < 0.5 ? -0.0 : (u(gen) - 0.5) * 4; },      // Both signs and both zeros occur.
        [&] { return u(gen) < 0.9 ? -1.0 : 40 + u(gen); },             // Most values are unknown.
        [&] { return -1.0; },                                          // Every value is unknown.
        [&] { return u(gen) < 0.5 ? 1e9 + std::round(u(gen) * 10) : 1e-9 * u(gen); },  // Two clusters lie far apart.
        [&] { return std::round(u(gen) * 1e6) / 1e3 + 100; },         // Three decimals are written.
        // Rows taken one in a few (whatever the step) see other values than the rest do.
        [&, i = 0]() mutable { return i++ % 61 == 0 ? 50.0 : u(gen) * 100; },
        [&, i = 0]() mutable { return i++ % 61 == 0 ? -1.0 : u(gen) * 100; },
        [&, i = 0]() mutable { return i++ % 2 == 0 ? 50.0 : u(gen) * 100; },
    };
    const std::size_t colonnes = std::size(tirages);
    for (const std::size_t lignes : {4999u, 5000u, 20'001u, 20'002u}) {
        TableSpecimens t;
        std::vector<std::vector<double>> parColonne(colonnes);
        std::vector<double> ligne(colonnes);
        for (std::size_t i = 0; i < lignes; ++i) {
            for (std::size_t j = 0; j < colonnes; ++j) parColonne[j].push_back(ligne[j] = tirages[j]());
            t.Ajouter(i % 3 == 0 ? "A" : "B", ligne, static_cast<std::int32_t>(i + 2));
        }
        std::vector<double> ecarts;
        CalculerMinEcarts(Liste(t), ecarts);
        ASSERT_EQ(ecarts.size(), colonnes);
        for (std::size_t j = 0; j < colonnes; ++j)
            EXPECT_EQ(ecarts[j], ecartParTri(parColonne[j])) << "colonne " << j << ", " << lignes << " lignes";
    }
}

TEST(CalculerMinEcarts, ListeVideEtSpecimenCourt) {
    std::vector<double> ecarts{1, 2};
    CalculerMinEcarts({}, ecarts);
    EXPECT_TRUE(ecarts.empty());
    const auto t = Table({{"A", {30, 30}}, {"B", {30}}});
    EXPECT_THROW(CalculerMinEcarts(Liste(t), ecarts), ErreurHorsLimites);
    EXPECT_EQ(ecarts, (std::vector<double>{2}));  // The gaps before the failing character are kept.
}

}  // namespace
}  // namespace morvane::dataset
