// CaracteresUtilisables and CalculerMinEcarts.
#include "dataset/table_specimens.h"
#include "dataset/caracteres.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <limits>
#include <random>

#include "commun/erreurs.h"

namespace morvane::dataset {
namespace {

using dataset::TableSpecimens;

TableSpecimens table(std::initializer_list<std::pair<const char*, std::vector<double>>> lignes) {
    TableSpecimens t;
    std::int32_t id = 2;
    for (const auto& [espece, valeurs] : lignes) t.Ajouter(espece, valeurs, id++);
    return t;
}

TEST(CaracteresUtilisables, Cas) {
    const auto sansNoms = SIZE_MAX;
    EXPECT_EQ(CaracteresUtilisables(Liste(table({{"A", {1, -1, 3}}})), sansNoms), (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(CaracteresUtilisables(Liste(table({{"A", {1, 2, 3}}, {"B", {1, -1, 3}}, {"A", {-1, 2, -1}}})), sansNoms),
              (std::vector<std::int32_t>{0, 2}));
    // Letter case makes two species here.
    EXPECT_EQ(CaracteresUtilisables(Liste(table({{"A b", {1, 2}}, {"a B", {-1, 2}}})), sansNoms),
              (std::vector<std::int32_t>{1}));
    EXPECT_TRUE(CaracteresUtilisables(Liste(table({{"A", {}}, {"B", {1, 2}}})), sansNoms).empty());
    // Values past the last name are never usable.
    EXPECT_EQ(CaracteresUtilisables(Liste(table({{"A", {1, 2, 3, 4}}})), 3), (std::vector<std::int32_t>{0, 1, 2}));
}

TEST(CaracteresUtilisables, Erreurs) {
    EXPECT_THROW(CaracteresUtilisables({}, 3), ErreurHorsLimites);
    EXPECT_THROW(CaracteresUtilisables(Liste(table({{"A", {1, 2}}, {"B", {1}}})), 3), ErreurHorsLimites);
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

// The thousandths of a gap leave the double range from a median near 2.7E306; the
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

// The gap from the plainly sorted values, in the same extended precision.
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

// Long columns take another way to their median than short ones: both agree with sorting,
// whatever the spread, the ties and the share of unknown values.
TEST(CalculerMinEcarts, LonguesColonnesCommeLeTri) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const std::function<double()> tirages[] = {
        [&] { return std::round(u(gen) * 3000) / 10; },                 // one decimal, many ties
        [&] { return 5.0; },                                           // one value
        [&] { return u(gen) < 0.5 ? 5.0 : 6.0; },                      // two values
        [&] { return std::pow(10.0, -300 + 600 * u(gen)); },           // every magnitude
        [&] { return u(gen) < 0.5 ? -0.0 : (u(gen) - 0.5) * 4; },      // signs and both zeros
        [&] { return u(gen) < 0.9 ? -1.0 : 40 + u(gen); },             // mostly unknown
        [&] { return -1.0; },                                          // all unknown
        [&] { return u(gen) < 0.5 ? 1e9 + std::round(u(gen) * 10) : 1e-9 * u(gen); },  // two far clusters
        [&] { return std::round(u(gen) * 1e6) / 1e3 + 100; },         // three decimals
        // Rows taken one in a few (whatever the step) see other values than the rest.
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
    const auto t = table({{"A", {30, 30}}, {"B", {30}}});
    EXPECT_THROW(CalculerMinEcarts(Liste(t), ecarts), ErreurHorsLimites);
    EXPECT_EQ(ecarts, (std::vector<double>{2}));  // the gaps before the failing character
}

}  // namespace
}  // namespace morvane::dataset
