// C4.5: entropy, gain and gain ratio, their order of summation, and the characters tried per node.
#include "dataset/table_specimens.h"
#include "tree/c45.h"

#include <gtest/gtest.h>

#include "tree/arbre_essai.h"

namespace morvane::tree {
namespace {

using dataset::TableSpecimens;

using namespace essai;

// Specimens of the given labels (values play no part in the scores).
TableSpecimens Especes(const std::string& especes) {
    TableSpecimens t;
    for (char e : especes) t.Ajouter(std::string(1, e), {1}, 0);
    return t;
}

TEST(Entropie, Valeurs) {
    struct {
        const char* especes;
        double attendu;
    } const cas[] = {
        {"", 0},
        {"A", 0},
        {"AAA", 0},
        {"Aa", 1},  // labels compare exactly
        {"ABCD", 2},
        {"ABBB", 0.8112781244591328},
        // The map walks C, A, D; in list order (A, D, C) the sum would end in ...895fp+0.
        {"ADDCCC", 0x1.758ab7c7a895ep+0},
    };
    for (const auto& c : cas) {
        const auto t = Especes(c.especes);
        EXPECT_EQ(Entropie(dataset::Liste(t)), c.attendu) << c.especes;
    }
}

TEST(GainRatio, Valeurs) {
    // S is a node, S1 and S2 its sides; the specimens of S in neither side lack the tested value.
    struct {
        const char *S, *S1, *S2;
        double gain, ratio;
    } const cas[] = {
        {"AAAABBBB", "AAAA", "BBBB", 1, 1},
        // Weights over the whole node: 1/8 and 1/8, so the split information is 0.75.
        {"AAAABBBB", "A", "B", 1, 4.0 / 3},
        {"AABB", "A", "AB", 0.5, 0.5},
        {"AB", "AB", "", 0, 0},  // no split information: ratio 0
        {"AAB", "A", "AB", 0.9182958340544896 - 2.0 / 3, (0.9182958340544896 - 2.0 / 3) / 0.9182958340544896},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(testing::Message() << c.S << " -> " << c.S1 << " | " << c.S2);
        const auto s = Especes(c.S), s1 = Especes(c.S1), s2 = Especes(c.S2);
        const auto l = dataset::Liste(s), l1 = dataset::Liste(s1), l2 = dataset::Liste(s2);
        EXPECT_DOUBLE_EQ(GainInformation(l, l1, l2), c.gain);
        EXPECT_DOUBLE_EQ(GainRatio(l, l1, l2), c.ratio);
    }
}

TEST(MeilleurSplitC45, EgaliteTrancheeParLOrdreDuDictionnaire) {
    // c0 puts one A and two C on the left, c1 one D and two C: the same gain ratio in exact
    // arithmetic. Summed in the map's walk (C, A, D) c1 scores one bit higher and wins;
    // summed in list order they tie and c0 would stay.
    const auto t = Table({{"A", {0, 1}},
                          {"A", {1, 1}},
                          {"A", {1, 1}},
                          {"D", {1, 0}},
                          {"D", {1, 1}},
                          {"D", {1, 1}},
                          {"C", {0, 0}},
                          {"C", {0, 0}},
                          {"C", {1, 1}}});
    std::int32_t idx = -1;
    double seuil = -1;
    MeilleurSplitC45(dataset::Liste(t), {0, 1}, false, idx, seuil, {0, 0});
    EXPECT_EQ(idx, 1);
    EXPECT_EQ(seuil, 0);
}

TEST(ConstruireArbreC45, CaractereMesureSurDeuxSpecimensPrefere) {
    // Four A and four B. "tous" is measured on all eight and separates them (ratio 1);
    // "deux" only on one A and one B (ratio 4/3), and wins in either column order. Its six
    // unmeasured specimens go to Gauche (both sides have entropy 0), where only "tous" is
    // usable, B lacking "deux" there.
    const std::vector<std::pair<double, double>> tousDeux{{1, 1}, {1, X}, {1, X}, {1, X},
                                                          {5, 5}, {5, X}, {5, X}, {5, X}};
    for (const bool deuxEnPremier : {false, true}) {
        std::vector<Ligne> lignes;
        for (std::size_t i = 0; i < tousDeux.size(); ++i) {
            const auto [tous, deux] = tousDeux[i];
            lignes.push_back({i < 4 ? "A" : "B", deuxEnPremier ? std::vector{deux, tous} : std::vector{tous, deux}});
        }
        const auto t = Table(lignes);
        EXPECT_EQ(Decrire(ConstruireArbreC45(dataset::Liste(t), 1000, true, {0.1, 0.1}, 2).get()),
                  deuxEnPremier ? "c0<=1(c1<=1(A,B),B)" : "c1<=1(c0<=1(A,B),B)");
    }
}

TEST(ConstruireArbreC45, NombreDeNomsBorneLesCaracteres) {
    // Only c1 separates A from B; without a name it is never tried.
    const auto t = Table({{"A", {1, 1}}, {"B", {1, 5}}});
    const auto l = dataset::Liste(t);
    EXPECT_EQ(Decrire(ConstruireArbreC45(l, 1000, true, {0.1, 0.1}, 2).get()), "c1<=1(A,B)");
    EXPECT_EQ(Decrire(ConstruireArbreC45(l, 1000, true, {0.1, 0.1}, 1).get()), "A");
    EXPECT_EQ(Decrire(ConstruireArbreC45(l, 1000, true, {0.1, 0.1}, 0).get()), "A");
}

}  // namespace
}  // namespace morvane::tree
