// A chain of 1000 test nodes, the deepest tree a builder makes, rendered in both formats.
#include <gtest/gtest.h>

#include <functional>

#include "exemples.h"
#include "render/cle.h"
#include "render/listing.h"
#include "support/pile.h"

namespace morvane::render {
namespace {

using namespace essai;

constexpr int Noeuds = 1000;

// Specimen j: Longueur j, Largeur j / 2. Node j (depth j) tests Longueur <= j: specimen j
// goes left to the leaf "sp j", the others go right to node j + 1. Largeur qualifies at
// every node on its first threshold, which keeps the equivalents cheap.
std::vector<TSpecimen> TableChaine() {
    std::vector<TSpecimen> t;
    for (int j = 0; j <= Noeuds; ++j) t.push_back(TSpecimen{"sp " + std::to_string(j), {double(j), j / 2.0}, j + 2});
    return t;
}

PNoeud ArbreChaine() {
    PNoeud suite = Feuille("sp " + std::to_string(Noeuds));
    for (int j = Noeuds - 1; j >= 0; --j) suite = NoeudTest(0, j, Feuille("sp " + std::to_string(j)), std::move(suite));
    return suite;
}

// Runs f on a thread whose stack is half the usual 8 MB main stack, so that frames
// grown well past their present size (about 1 KB per level under ASan) fail here.
void SurPileDeQuatreMo(const std::function<void()>& f) { morvane::essai::SurPile(4u << 20, f); }

std::string Demi(int j) { return std::to_string(j / 2) + (j % 2 ? ",5" : ""); }
std::string Tabs(int n) { return std::string(static_cast<std::size_t>(n), '\t'); }

// Points at the first difference instead of printing two texts of a megabyte.
::testing::AssertionResult Identiques(const std::string& obtenu, const std::string& attendu) {
    if (obtenu == attendu) return ::testing::AssertionSuccess();
    std::size_t i = 0;
    while (i < obtenu.size() && i < attendu.size() && obtenu[i] == attendu[i]) ++i;
    const std::size_t debut = i < 60 ? 0 : i - 60;
    return ::testing::AssertionFailure() << "first difference at byte " << i << "\n  obtenu:  "
                                         << ::testing::PrintToString(obtenu.substr(debut, 120)) << "\n  attendu: "
                                         << ::testing::PrintToString(attendu.substr(debut, 120));
}

TEST(ArbreProfond, ListingDeMilleNoeudsAvecEquivalents) {
    const auto table = TableChaine();
    const PNoeud arbre = ArbreChaine();
    std::string attendu;
    for (int j = 0; j < Noeuds; ++j) {
        const std::string n = std::to_string(j);
        attendu += "\r\n" + Tabs(j) + "-> Longueur0 dans [" + n + " ; " + n + "]";
        attendu += "\r\n" + Tabs(j) + "-> Largeur dans [" + Demi(j) + ", " + Demi(j) + "]";
        attendu += "\r\n" + Tabs(j + 1) + "sp " + n;
        attendu += "\r\n" + Tabs(j) + "-> Longueur0 dans [" + std::to_string(j + 1) + " ; 1000]";
        attendu += "\r\n" + Tabs(j) + "-> Largeur dans [" + Demi(j + 1) + ", 500]";
    }
    attendu += "\r\n" + Tabs(Noeuds) + "sp 1000";
    std::string obtenu;
    SurPileDeQuatreMo(
        [&] { obtenu = ArbreToString(arbre.get(), dataset::Liste(table), {"Longueur", "Largeur"}, true, 0, ","); });
    EXPECT_TRUE(Identiques(obtenu, attendu));
}

TEST(ArbreProfond, CleDeMilleCoupletsAvecEquivalents) {
    const auto table = TableChaine();
    const PNoeud arbre = ArbreChaine();
    std::string attendu;
    for (int j = 0; j < Noeuds; ++j) {
        const std::string n = std::to_string(j), k = std::to_string(j + 1);
        attendu += k + ": Longueur dans [" + n + " ; " + n + "]\r\n\t-> Largeur dans [" + Demi(j) + ", " + Demi(j) +
                   "] \r\n→ sp " + n + "\r\n";
        attendu += k + "': Longueur dans [" + std::to_string(j + 1) + " ; 1000]\r\n\t-> Largeur dans [" + Demi(j + 1) +
                   ", 500] " + (j + 1 < Noeuds ? "→ " + std::to_string(j + 2) : "\r\n→ sp 1000") + "\r\n";
    }
    std::string obtenu;
    SurPileDeQuatreMo(
        [&] { obtenu = ArbreToCleBotanique(arbre.get(), dataset::Liste(table), {"Longueur", "Largeur"}, true, ","); });
    EXPECT_TRUE(Identiques(obtenu, attendu));
}

}  // namespace
}  // namespace morvane::render
