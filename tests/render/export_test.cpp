// The exports of a key: the couplet walk they share, the HTML key and listing, the SVG and
// DOT trees, and what the user's labels can do to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "exemples.h"
#include "render/arbre_dot.h"
#include "render/arbre_svg.h"
#include "render/balisage.h"
#include "render/cle_html.h"
#include "render/couplets.h"

namespace morvane::render {
namespace {

using namespace essai;
using namespace std::chrono_literals;

// Supplies the same heading to every HTML export here. The date is a constant, so the expected
// text does not depend on the day of the run. The two deviations follow the order of the
// characters: 0.5 is shown for Longueur and 0.25 for Largeur.
EnTeteExport EnTete() {
    return {"roses.csv", "CART (indice de Gini)", {{"Inclure les caractères équivalents", "oui"}}, {0.5, 0.25},
            2025y / 12 / 15};
}

// Everything an export needs, kept alive together.
struct Export {
    TableSpecimens table;
    std::vector<std::string> mesures;
    PNoeud arbre;
    // Computed once by the constructor and reused by the three formats. Since cle() passes no
    // specimens, the intervals and equivalents in the exports come from here.
    std::vector<Couplet> couplets;
    bool equivalents;

    Export(TableSpecimens t, std::vector<std::string> m, PNoeud a, bool eq = false)
        : table(std::move(t)), mesures(std::move(m)), arbre(std::move(a)), equivalents(eq) {
        // Reads the members, not the parameters: t, m and a have already been moved from at this
        // point.
        couplets = CoupletsDeLaCle(arbre.get(), dataset::Liste(table), mesures, equivalents);
    }
    // Holds a raw pointer into arbre, so the result must not outlive this object. The methods
    // below use it at once and return strings of their own, which lets a test call them on a
    // temporary Export.
    CleAExporter cle() const { return {arbre.get(), couplets, mesures, ","}; }
    // listing chooses nested lists instead of numbered couplets for the same tree.
    std::string html(bool listing = false) const { return CleHtml(cle(), EnTete(), listing); }
    std::string svg() const { return ArbreSvg(cle()); }
    std::string dot() const { return ArbreDot(cle()); }
};

// Counts matches that do not overlap: "aa" occurs twice in "aaaa". motif must not be empty,
// because the search moves on by its length and would otherwise never advance.
std::size_t Occurrences(const std::string& texte, const std::string& motif) {
    std::size_t n = 0;
    for (std::size_t i = texte.find(motif); i != std::string::npos; i = texte.find(motif, i + motif.size())) ++n;
    return n;
}

// Couplets are stored with a node first, then its left subtree, then its right one. Here the root
// is 0, Longueur <= 2 is 1, Largeur <= 1 is 2 and Largeur <= 5 is 3, so the root's right branch
// jumps to 3.
TEST(CoupletsDeLaCle, SuitesProvenanceEtProfondeur) {
    const Export e(TableQuatreCouplets(), MesuresRoses, ArbreQuatreCouplets());
    const struct {
        // Positions count from 0. A next position of -1 means that the branch ends on a leaf, and
        // -1 in depuis marks the root, which nothing leads to.
        std::int32_t suivantGauche, suivantDroite, depuis;
        // Tells which line of couplet depuis leads here; it stays false for the root.
        bool depuisDroite;
        std::int32_t profondeur;
    } attendus[] = {
        {1, 3, -1, false, 0},
        {2, -1, 0, false, 1},
        {-1, -1, 1, false, 2},
        {-1, -1, 0, true, 1},
    };
    // Stops the test on a wrong count, since the loop indexes the couplets by the expected rows.
    ASSERT_EQ(e.couplets.size(), std::size(attendus));
    for (std::size_t i = 0; i < std::size(attendus); ++i) {
        SCOPED_TRACE(i);
        const Couplet& k = e.couplets[i];
        const auto& a = attendus[i];
        EXPECT_EQ(k.suivantGauche, a.suivantGauche);
        EXPECT_EQ(k.suivantDroite, a.suivantDroite);
        EXPECT_EQ(k.depuis, a.depuis);
        EXPECT_EQ(k.depuisDroite, a.depuisDroite);
        EXPECT_EQ(k.profondeur, a.profondeur);
    }
}

// Printed numbers are positions plus one, so the couplet at 3 shows as 4. The anchors add a for
// the first line and b for the second, which prints as 2' in couplet 2. Rosa c alone has a
// Longueur above 2 and at most 4, hence the interval [3 ; 3].
TEST(CleHtml, CoupletsAncresRenvoisEtRetours) {
    const std::string html = Export(TableQuatreCouplets(), MesuresRoses, ArbreQuatreCouplets()).html();
    // Looks for fragments instead of comparing the page, so that its styling can change without
    // touching this test.
    for (const char* attendu : {
             "<section class=\"couplet\" id=\"c1\">",
             "<tr id=\"c1a\"><th scope=\"row\">1</th>",
             "<td class=\"suite\"><a href=\"#c2\">→ 2</a></td>",
             "<td class=\"suite\"><a href=\"#c4\">→ 4</a></td>",
             // 4(1): reached from the second line of couplet 1, linked back to it.
             "<tr id=\"c4a\"><th scope=\"row\">4<a class=\"depuis\" href=\"#c1b\">(1)</a></th>",
             "<tr id=\"c3a\"><th scope=\"row\">3<a class=\"depuis\" href=\"#c2a\">(2)</a></th>",
             "<tr id=\"c2b\"><th scope=\"row\">2'</th><td class=\"texte\"><bdi>Longueur</bdi> dans [3 ; 3]</td>"
             "<td class=\"suite\">→ <i><bdi>Rosa c</bdi></i></td></tr>",
             "<li><i><bdi>Rosa c</bdi></i> : <a href=\"#c2b\">2'</a></li>",
         })
        EXPECT_NE(html.find(attendu), std::string::npos) << attendu;
    EXPECT_EQ(Occurrences(html, "class=\"depuis\""), 3u);  // every couplet but the first
}

// The figures use the decimal comma given by cle(), and the date appears twice, in machine form
// and in French.
TEST(CleHtml, EnTeteEtEcarts) {
    const std::string html = Export(TableRoses(), MesuresRoses, ArbreRoses()).html();
    for (const char* attendu : {
             "<title>Clé d'identification : roses.csv</title>",
             "<dt>Fichier</dt><dd><bdi>roses.csv</bdi></dd>",
             "<dt>Méthode</dt><dd>CART (indice de Gini)</dd>",
             "<dt>Inclure les caractères équivalents</dt><dd>oui</dd>",
             "<time datetime=\"2025-12-15\">15 décembre 2025</time>",
             "<tr><td><bdi>Longueur</bdi></td><td class=\"nombre\">0,5</td></tr>",
             "<tr><td><bdi>Largeur</bdi></td><td class=\"nombre\">0,25</td></tr>",
         })
        EXPECT_NE(html.find(attendu), std::string::npos) << attendu;
}

TEST(CleHtml, EquivalentsSousLeurLigne) {
    // At the root Hauteur splits 10.5 and 12 from values of 20 and more. Largeur and Poils are not
    // measured on the fourth specimen, which is on the right, so neither qualifies. The fragment
    // closes the list right after Hauteur to check that nothing else is in it.
    const std::string html = Export(TableRosesEtendue(), MesuresRosesEtendue, ArbreRoses(), true).html();
    EXPECT_NE(html.find("<bdi>Longueur</bdi> dans [2 ; 3]<ul class=\"equivalents\"><li>-&gt; <bdi>Hauteur</bdi> dans "
                        "[10,5, 12]</li></ul></td><td class=\"suite\">→ <i><bdi>Rosa alba</bdi></i></td>"),
              std::string::npos);
}

TEST(CleHtml, IndexTrieEtRenvoisMultiples) {
    // Rosa alba is named twice; "Églantier" sorts among the E in French, before "Rosa".
    const Export e(TableQuatreCouplets(), MesuresRoses,
                   NoeudTest(0, 4, NoeudTest(0, 2, Feuille("Rosa alba"), Feuille("Églantier")),
                             NoeudTest(1, 5, Feuille("Rosa alba"), Feuille("rosa canina"))));
    const std::string html = e.html();
    const std::size_t index = html.find("<ul class=\"index\">");
    // substr would throw on npos, so the test must stop here if the index is absent.
    ASSERT_NE(index, std::string::npos);
    // Species names also appear in the couplets above; searching from the index on keeps those
    // from being found first.
    const std::string liste = html.substr(index);
    // A species reached by two branches gets one entry with both links, in couplet order.
    EXPECT_NE(liste.find("<li><i><bdi>Rosa alba</bdi></i> : <a href=\"#c2a\">2</a>, <a href=\"#c3a\">3</a></li>"),
              std::string::npos);
    const std::size_t eglantier = liste.find("Églantier"), alba = liste.find("Rosa alba"),
                      canina = liste.find("rosa canina");
    EXPECT_LT(eglantier, alba);
    EXPECT_LT(alba, canina);
}

TEST(CleHtml, ListingEnListesImbriquees) {
    const std::string html = Export(TableRoses(), MesuresRoses, ArbreRoses()).html(true);
    // Takes the first closing div after the tree's opening one, which works as long as the tree
    // itself contains no div.
    const std::size_t debut = html.find("<div class=\"arbre\">"), fin = html.find("</div>", debut);
    ASSERT_NE(debut, std::string::npos);
    // The whole block is compared, so nesting and line breaks count. The digit after a name is the
    // character's index from 0, outside the bdi element. The specimen with Longueur 5 widens no
    // Largeur interval, because it is unmeasured there and goes no further.
    EXPECT_EQ(html.substr(debut, fin - debut),
              "<div class=\"arbre\">\n"
              "<ul>\n<li id=\"c1a\"><bdi>Longueur</bdi>0 dans [2 ; 3]\n"
              "<ul>\n<li class=\"espece\"><i><bdi>Rosa alba</bdi></i></li>\n</ul>\n</li>\n"
              "<li id=\"c1b\"><bdi>Longueur</bdi>0 dans [4 ; 6,5]\n"
              "<ul>\n<li id=\"c2a\"><bdi>Largeur</bdi>1 dans [1,1 ; 1,1]\n"
              "<ul>\n<li class=\"espece\"><i><bdi>Rosa canina</bdi></i></li>\n</ul>\n</li>\n"
              "<li id=\"c2b\"><bdi>Largeur</bdi>1 dans [1,5 ; 2]\n"
              "<ul>\n<li class=\"espece\"><i><bdi>Rosa gallica</bdi></i></li>\n</ul>\n</li>\n"
              "</ul>\n</li>\n</ul>\n");
}

// Covers the two trees that yield no couplet, a lone leaf and a null root. Each must give a
// sentence instead of an empty page, and the leaf has no index because there is no line to link
// to.
TEST(CleHtml, ArbreSansQuestion) {
    const Export feuille(TableRoses(), MesuresRoses, Feuille("Rosa alba"));
    EXPECT_NE(feuille.html().find("La clé ne pose aucune question : tous les spécimens mènent à <i><bdi>Rosa "
                                  "alba</bdi></i>."),
              std::string::npos);
    EXPECT_NE(feuille.html(true).find("<li class=\"espece\"><i><bdi>Rosa alba</bdi></i></li>"), std::string::npos);
    const Export vide(TableRoses(), MesuresRoses, nullptr);
    EXPECT_NE(vide.html().find("L'arbre est vide."), std::string::npos);
    EXPECT_EQ(feuille.html().find("Index des espèces"), std::string::npos);
}

TEST(Echapper, BalisesGuillemetsControlesEtOctetsInvalides) {
    const struct {
        // The input with a NUL is built with an explicit length of 8, or it would end at that
        // byte. Some literals are cut in two because a hexadecimal escape would otherwise swallow
        // a following letter such as the b of "bip". Malformed bytes are replaced one by one and
        // the valid "(" after them is kept.
        std::string entree, attendu;
    } cas[] = {
        {"<script>alert(\"x\")</script>", "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;"},
        {"A & B 'c'", "A &amp; B &#39;c&#39;"},
        {"tab\tlf\ncr\r", "tab\tlf\ncr\r"},
        {std::string("nul\0bip\x07", 8), "nul\xEF\xBF\xBD" "bip\xEF\xBF\xBD"},
        {"\xC2\x85 \xEF\xBF\xBF \xEF\xB7\x90", "\xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD"},  // NEL, U+FFFF, U+FDD0
        {"\xFF\xC3(", "\xEF\xBF\xBD\xEF\xBF\xBD("},
        {"עִבְרִית é ≤", "עִבְרִית é ≤"},
    };
    for (const auto& c : cas) EXPECT_EQ(Echapper(c.entree), c.attendu) << c.entree;
}

TEST(LargeurTexte, LettresLargesEtMarques) {
    EXPECT_EQ(LargeurTexte("Rosa"), 4);
    // A wide letter counts for two columns, so two of them are as wide as the four Latin letters
    // of "Rosa".
    EXPECT_EQ(LargeurTexte("薔薇"), 4);
    EXPECT_EQ(LargeurTexte("e\xCC\x81"), 1);  // e + combining acute
    // The isolate mark U+2068, which the SVG puts before user labels, takes no width.
    EXPECT_EQ(LargeurTexte("\xE2\x81\xA8" "a"), 1);
}

// Labels a user's file may hold, in every place a label appears.
const std::string Script = "<script>alert('x')</script>";
const std::string Esperluette = "A & B \"guillemets\"";
const std::string DroiteAGauche = "אירוס ספרדי";
// The long run has no space to break at, and the final word shows whether the end of the label was
// lost.
const std::string Long = std::string(3000, 'x') + " fin";

// Uses the tests of ArbreRoses on the extended rose table, so characters 2 and 3 are not tested by
// a node. Asking for equivalents brings their names out as well: the 3000-letter one qualifies at
// the root, the one with a control byte at the second test.
Export ExportHostile() {
    const std::vector<std::string> mesures = {Script, Esperluette + " " + DroiteAGauche};
    return Export(TableRosesEtendue(), {mesures[0], mesures[1], Long, "Poils\x01"},
                  NoeudTest(0, 3, Feuille(Script), NoeudTest(1, 1.1, Feuille(DroiteAGauche), Feuille(Long))), true);
}

// The first three checks alone would pass if the labels were dropped, so the last three require
// them to be present, escaped where markup needs it and otherwise unchanged.
TEST(ExportsHostiles, AucuneBaliseNiControleNeSortDesLibelles) {
    const Export e = ExportHostile();
    for (const std::string& sortie : {e.html(), e.html(true), e.svg(), e.dot()}) {
        EXPECT_EQ(sortie.find("<script"), std::string::npos);
        EXPECT_EQ(sortie.find("A & B"), std::string::npos);
        EXPECT_EQ(sortie.find('\x01'), std::string::npos);
        EXPECT_NE(sortie.find("&lt;script&gt;"), std::string::npos);
        EXPECT_NE(sortie.find("A &amp; B &quot;guillemets&quot;"), std::string::npos);
        EXPECT_NE(sortie.find(DroiteAGauche), std::string::npos);
    }
}

TEST(ArbreSvg, TestsFeuillesEtIntervalles) {
    const std::string svg = Export(TableRoses(), MesuresRoses, ArbreRoses()).svg();
    // rfind with position 0 can match nowhere but at the start, so this checks the opening of the
    // file.
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    // The user's words are isolated from the program's (U+2068 … U+2069).
    EXPECT_NE(svg.find(">1: \xE2\x81\xA8Longueur\xE2\x81\xA9 ≤ 3</text>"), std::string::npos);
    EXPECT_NE(svg.find(">2: \xE2\x81\xA8Largeur\xE2\x81\xA9 ≤ 1,1</text>"), std::string::npos);
    // One italic text for each of the three leaves.
    EXPECT_EQ(Occurrences(svg, "font-style=\"italic\""), 3u);
    for (const char* intervalle : {">[2 ; 3]<", ">[4 ; 6,5]<", ">[1,1 ; 1,1]<", ">[1,5 ; 2]<"})
        EXPECT_NE(svg.find(intervalle), std::string::npos) << intervalle;
    // Two test nodes with two branches each make four edges, matching the four intervals above.
    EXPECT_EQ(Occurrences(svg, "<path "), 4u);
}

TEST(ArbreSvg, LongLibelleCoupeEnLignesEtComplet) {
    const std::string svg = ExportHostile().svg();
    // 3000 letters do not fit six lines: the box ends with "…" and the tooltip has all.
    EXPECT_NE(svg.find("\xE2\x81\xA9 …</text>"), std::string::npos);
    // Finding the label with its closing tag right after " fin" proves that the tooltip is not
    // cut.
    EXPECT_NE(svg.find("<title>" + Long + "</title>"), std::string::npos);
}

TEST(ArbreDot, SommetsEtAretes) {
    const std::string dot = Export(TableRosesEtendue(), MesuresRosesEtendue, ArbreRoses(), true).dot();
    // Test nodes are named c and leaves f, each with a number. Labels between angle brackets are
    // read by Graphviz as markup, which is why the arrow of an equivalent is written -&gt;.
    // Hauteur runs from 20 to 35.25 on the right, giving [20, 35,25], where the last comma is the
    // decimal mark.
    for (const char* attendu : {
             "  c1 [label=<1: Longueur ≤ 3>];\n",
             "  c2 [label=<2: Largeur ≤ 1,1>];\n",
             "  f1 [label=<<I>Rosa alba</I>>, style=\"rounded,filled\"",
             "  c1 -> f1 [label=<[2 ; 3]<BR/>-&gt; Hauteur dans [10,5, 12]>];\n",
             "  c1 -> c2 [label=<[4 ; 6,5]<BR/>-&gt; Hauteur dans [20, 35,25]>];\n",
         })
        EXPECT_NE(dot.find(attendu), std::string::npos) << attendu;
    EXPECT_EQ(dot.rfind("digraph cle {\n", 0), 0u);
}

}  // namespace
}  // namespace morvane::render
