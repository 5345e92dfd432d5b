// CART: the Gini impurity, its order of summation, and the caller's list of characters.
#include "dataset/table_specimens.h"
#include "tree/cart.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "commun/erreurs.h"
#include "tree/arbre_essai.h"
#include "tree/c45.h"

namespace morvane::tree {
namespace {

using dataset::TableSpecimens;

using namespace essai;

ListeSpecimens Especes(TableSpecimens& stock, std::initializer_list<const char*> especes) {
    for (const char* e : especes) stock.Ajouter(e, {1}, 0);
    return dataset::Liste(stock);
}

TEST(Gini, Valeurs) {
    struct {
        std::initializer_list<const char*> especes;
        double attendu;
    } const cas[] = {
        {{"A"}, 0},
        {{"A", "A", "A"}, 0},
        {{"A", "a"}, 0.5},  // labels compare exactly
        {{"A", "B", "C", "D"}, 0.75},
        {{"A", "B", "B"}, 1 - (1.0 / 9 + 4.0 / 9)},
        // The map walks C, A, D: 9/25 + 1/25 + 1/25 ends one bit lower than the list's
        // order 1/25 + 1/25 + 9/25, which would give 0x1.1eb851eb851ecp-1.
        {{"A", "D", "C", "C", "C"}, 0x1.1eb851eb851ebp-1},
    };
    for (const auto& c : cas) {
        TableSpecimens stock;
        EXPECT_EQ(Gini(Especes(stock, c.especes)), c.attendu) << *c.especes.begin() << " (" << c.especes.size() << ")";
    }
}

// A gap wider than 65,535 distinct values, whose table keeps each first admissible rank in
// full: 70,000 values one apart and one far above, which clears the gap or just fails to.
TEST(MeilleurSplit, EcartDeDizainesDeMilliersDeValeurs) {
    for (const double loin : {136000.0, 135999.0}) {
        TableSpecimens stock;
        for (int v = 0; v < 70000; ++v) stock.Ajouter("A", {static_cast<double>(v)}, 0);
        stock.Ajouter("B", {loin}, 0);
        std::int32_t idx = -2;
        double seuil = -2;
        MeilleurSplit(dataset::Liste(stock), idx, seuil, false, {0}, {66000});
        EXPECT_EQ(idx, loin == 136000 ? 0 : -1) << loin;
        EXPECT_EQ(seuil, loin == 136000 ? 69999 : 0) << loin;
    }
}

// A character past the specimens' values ends the search with an error, which leaves the
// best test of the characters before it: on a list large enough to be searched otherwise
// by the builders, for both methods.
TEST(MeilleurSplit, UneErreurLaisseLeMeilleurAvantElle) {
    TableSpecimens stock;
    for (int v = 0; v < 300; ++v) stock.Ajouter(v < 150 ? "A" : "B", {static_cast<double>(v < 150 ? v : v + 1000), 0}, 0);
    const ListeSpecimens l = dataset::Liste(stock);
    const std::vector<double> ecarts(4, 0.5);
    const std::function<void(std::int32_t&, double&)> methodes[] = {
        [&](std::int32_t& idx, double& seuil) { MeilleurSplit(l, idx, seuil, false, {0, 3}, ecarts); },
        [&](std::int32_t& idx, double& seuil) { MeilleurSplitC45(l, {0, 3}, false, idx, seuil, ecarts); },
    };
    for (const auto& methode : methodes) {
        std::int32_t idx = -2;
        double seuil = -2;
        EXPECT_THROW(methode(idx, seuil), ErreurHorsLimites);
        EXPECT_EQ(idx, 0);
        EXPECT_EQ(seuil, 149);
    }
}

TEST(MeilleurSplit, EgaliteTrancheeParLOrdreDuDictionnaire) {
    // c0 puts one A, three D and one C on the left, c1 three A, one D and one C: the same
    // impurity in exact arithmetic. Summed in the map's walk (C, A, D), c1's sides end one
    // bit lower and c1 wins; summed in list order (A, D, C) they tie and c0 would stay.
    const auto t = Table({{"A", {0, 0}},
                          {"A", {1, 0}},
                          {"A", {1, 0}},
                          {"D", {0, 0}},
                          {"D", {0, 1}},
                          {"D", {0, 1}},
                          {"C", {0, 0}},
                          {"C", {1, 1}},
                          {"C", {1, 1}}});
    std::int32_t idx = -1;
    double seuil = -1;
    MeilleurSplit(dataset::Liste(t), idx, seuil, false, {0, 1}, {0, 0});
    EXPECT_EQ(idx, 1);
    EXPECT_EQ(seuil, 0);
}

TEST(ConstruireArbreCART, CaracteresDonnesParLAppelant) {
    // c0 separates the species cleanly, c1 only one A from the rest.
    const auto t = Table({{"A", {1, 1}}, {"A", {1, 5}}, {"B", {5, 5}}, {"B", {5, 5}}});
    const auto l = dataset::Liste(t);
    const std::vector<double> e{0.1, 0.1};
    struct {
        std::vector<std::int32_t> caracteresok;
        const char* attendu;
    } const cas[] = {
        {{0, 1}, "c0<=1(A,B)"},
        {{1}, "c1<=1(A,B)"},  // the right side {A, B, B} has nothing left to cut on c1
        {{}, "A"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(testing::PrintToString(c.caracteresok));
        EXPECT_EQ(Decrire(ConstruireArbreCART(l, 1000, false, c.caracteresok, e).get()), c.attendu);
    }
    // Two characters that cut alike: the earlier in the caller's list stays, not the lower index.
    const auto t2 = Table({{"A", {1, 7}}, {"B", {2, 8}}});
    EXPECT_EQ(Decrire(ConstruireArbreCART(dataset::Liste(t2), 1000, false, {1, 0}, e).get()), "c1<=7(A,B)");
}

}  // namespace
}  // namespace morvane::tree
