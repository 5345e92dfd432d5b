// A chain of 1000 test nodes, the deepest tree a builder makes, and a tree of 5000 leaves,
// rendered in every format.
#include <gtest/gtest.h>

#include <functional>

#include "dataset/table_specimens.h"
#include "exemples.h"
#include "render/arbre_dot.h"
#include "render/arbre_svg.h"
#include "render/cle.h"
#include "render/cle_html.h"
#include "render/couplets.h"
#include "render/listing.h"
#include "support/pile.h"

namespace morvane::render {
namespace {

using dataset::TableSpecimens;

using namespace essai;

// Guards the renderers against running out of stack and against losing output on large trees. The
// expected texts of the chain are computed here from the node number, independently of the
// renderers, and Identiques compares them byte for byte with what was produced on the small stack.
// For the exports, ExporterTout counts the couplets first, then looks for the last of them in each
// format. The key of the wide tree is also written with one thread and with two, the first text
// serving as reference for the second.
constexpr int Noeuds = 1000;

// Runs f on a thread whose stack is half the usual 8 MB main stack, so that frames
// grown well past their present size (about 1 KB per level under ASan) fail here.
void SurPileDeQuatreMo(const std::function<void()>& f) { morvane::essai::SurPile(4u << 20, f); }

// Writes j / 2 with a decimal comma and no trailing zero, for j from 0 up: Demi(7) gives "3,5" and
// Demi(8) gives "4". Building it from integers keeps the expected text independent of the number
// formatting under test.
std::string Demi(int j) { return std::to_string(j / 2) + (j % 2 ? ",5" : ""); }
// A negative n would become a huge length in the cast, so callers pass a depth of 0 or more.
std::string Tabs(int n) { return std::string(static_cast<std::size_t>(n), '\t'); }

// Points at the first difference instead of printing two texts of a megabyte.
::testing::AssertionResult Identiques(const std::string& obtenu, const std::string& attendu) {
    if (obtenu == attendu) return ::testing::AssertionSuccess();
    // When one text is the beginning of the other, i stops at the shorter length, and the report
    // shows where the longer one goes on.
    std::size_t i = 0;
    while (i < obtenu.size() && i < attendu.size() && obtenu[i] == attendu[i]) ++i;
    // Starts 60 bytes before the difference, or at 0 when there are fewer. debut never exceeds i,
    // nor i either length, so both substr calls stay in range.
    const std::size_t debut = i < 60 ? 0 : i - 60;
    return ::testing::AssertionFailure() << "first difference at byte " << i << "\n  obtenu:  "
                                         << ::testing::PrintToString(obtenu.substr(debut, 120)) << "\n  attendu: "
                                         << ::testing::PrintToString(attendu.substr(debut, 120));
}

TEST(ArbreProfond, ListingDeMilleNoeudsAvecEquivalents) {
    const auto table = TableChaine(Noeuds);
    const PNoeud arbre = ArbreChaine(Noeuds);
    std::string attendu;
    // For j = 3 the left lead reads [3 ; 3] with Largeur [1,5, 1,5], and the right one [4 ; 1000]
    // with Largeur [2, 500]. The 0 after Longueur is the character's index, which the line of an
    // equivalent does not carry.
    for (int j = 0; j < Noeuds; ++j) {
        const std::string n = std::to_string(j);
        attendu += "\r\n" + Tabs(j) + "-> Longueur0 dans [" + n + " ; " + n + "]";
        attendu += "\r\n" + Tabs(j) + "-> Largeur dans [" + Demi(j) + ", " + Demi(j) + "]";
        attendu += "\r\n" + Tabs(j + 1) + "sp " + n;
        attendu += "\r\n" + Tabs(j) + "-> Longueur0 dans [" + std::to_string(j + 1) + " ; 1000]";
        attendu += "\r\n" + Tabs(j) + "-> Largeur dans [" + Demi(j + 1) + ", 500]";
    }
    // Node 999 has a leaf on both sides, so sp 1000 closes the listing one tab deeper than that
    // node's leads.
    attendu += "\r\n" + Tabs(Noeuds) + "sp 1000";
    std::string obtenu;
    SurPileDeQuatreMo(
        [&] { obtenu = ArbreToString(arbre.get(), dataset::Liste(table), {"Longueur", "Largeur"}, true, 0, ","); });
    EXPECT_TRUE(Identiques(obtenu, attendu));
}

TEST(ArbreProfond, CleDeMilleCoupletsAvecEquivalents) {
    const auto table = TableChaine(Noeuds);
    const PNoeud arbre = ArbreChaine(Noeuds);
    std::string attendu;
    for (int j = 0; j < Noeuds; ++j) {
        const std::string n = std::to_string(j), k = std::to_string(j + 1);
        attendu += k + ": Longueur dans [" + n + " ; " + n + "]\r\n\t-> Largeur dans [" + Demi(j) + ", " + Demi(j) +
                   "] \r\n→ sp " + n + "\r\n";
        // Each right child is the next node of the chain, so the right lead of couplet k points to
        // k + 1. At j = 999 there is no couplet 1001, and the lead ends on its species, on a line
        // of its own.
        attendu += k + "': Longueur dans [" + std::to_string(j + 1) + " ; 1000]\r\n\t-> Largeur dans [" + Demi(j + 1) +
                   ", 500] " + (j + 1 < Noeuds ? "→ " + std::to_string(j + 2) : "\r\n→ sp 1000") + "\r\n";
    }
    std::string obtenu;
    SurPileDeQuatreMo(
        [&] { obtenu = ArbreToCleBotanique(arbre.get(), dataset::Liste(table), {"Longueur", "Largeur"}, true, ","); });
    EXPECT_TRUE(Identiques(obtenu, attendu));
}

// Every export of a tree, on a small stack; the key's couplets are all there.
void ExporterTout(const PNoeud& arbre, const TableSpecimens& table, std::size_t coupletsAttendus) {
    const std::vector<std::string> mesures = {"Longueur", "Largeur"};
    SurPileDeQuatreMo([&] {
        const std::vector<Couplet> couplets = CoupletsDeLaCle(arbre.get(), dataset::Liste(table), mesures, true);
        // A wrong count leaves only the lambda, skipping the exports. The searches below build on
        // this count, since they look for the last couplet by its number.
        ASSERT_EQ(couplets.size(), coupletsAttendus);
        const CleAExporter cle{arbre.get(), couplets, mesures, ","};
        const EnTeteExport entete{"chaine.csv", "CART", {}, {1, 1}, std::chrono::year_month_day{}};
        const std::string dernier = std::to_string(coupletsAttendus);
        const std::string html = CleHtml(cle, entete, false);
        EXPECT_NE(html.find("<section class=\"couplet\" id=\"c" + dernier + "\">"), std::string::npos);
        const std::string listing = CleHtml(cle, entete, true);
        // In the nested list each lead has its own id, a for the left and b for the right.
        EXPECT_NE(listing.find("<li id=\"c" + dernier + "b\">"), std::string::npos);
        // The closing tags come after the whole tree, so finding them at the very end shows that
        // the text was not cut short.
        EXPECT_TRUE(listing.ends_with("</main>\n</body>\n</html>\n"));
        const std::string svg = ArbreSvg(cle);
        EXPECT_NE(svg.find(">" + dernier + ": "), std::string::npos);
        EXPECT_TRUE(svg.ends_with("</svg>\n"));
        const std::string dot = ArbreDot(cle);
        EXPECT_NE(dot.find("  c" + dernier + " [label=<"), std::string::npos);
    });
}

TEST(ArbreProfond, ExportsDeMilleCouplets) { ExporterTout(ArbreChaine(Noeuds), TableChaine(Noeuds), Noeuds); }

TEST(ArbreLarge, ExportsDeCinqMilleFeuilles) {
    TableSpecimens table;
    for (int j = 0; j < 5000; ++j) table.Ajouter("sp " + std::to_string(j), {double(j), j / 2.0}, j + 2);
    // A binary tree of 5000 leaves has 4999 tests, hence 4999 couplets. The name given to leaf j
    // must match the species of row j in the table.
    ExporterTout(ArbreEquilibre(0, 4999, [](int j) { return "sp " + std::to_string(j); }), table, 4999);
}

// A key of more couplets than a part holds, written in parts on two threads: the same text.
TEST(ArbreLarge, CleEcriteEnPartiesCommeSurUnFil) {
    constexpr int feuilles = 5000;
    TableSpecimens table;
    for (int j = 0; j < feuilles; ++j) table.Ajouter("sp " + std::to_string(j), {double(j), j / 2.0}, j + 2);
    const PNoeud arbre = ArbreEquilibre(0, feuilles - 1, [](int j) { return "sp " + std::to_string(j); });
    const std::vector<std::string> mesures = {"Longueur", "Largeur"};
    const std::string unFil = ArbreToCleBotanique(arbre.get(), dataset::Liste(table), mesures, true, ",",
                                                  CaracteresEquivalents, ParallelismeCouplets{1});
    // The 4999 couplets exceed both 4096 and 1000. With fewer leaves the text might be written in
    // one piece, and the comparison would then prove nothing.
    const std::string deuxFils = ArbreToCleBotanique(arbre.get(), dataset::Liste(table), mesures, true, ",",
                                                     CaracteresEquivalents, ParallelismeCouplets{2, 4096, 1000});
    // Requires the right lead of couplet 4999 in the reference, so that two equally truncated
    // texts cannot pass as equal.
    EXPECT_NE(unFil.find("\r\n" + std::to_string(feuilles - 1) + "': "), std::string::npos);
    EXPECT_TRUE(Identiques(deuxFils, unFil));
}

}  // namespace
}  // namespace morvane::render
