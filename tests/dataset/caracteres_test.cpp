// CaracteresUtilisables and CalculerMinEcarts.
#include "dataset/table_specimens.h"
#include "dataset/caracteres.h"

#include <gtest/gtest.h>

#include <limits>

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
