// The kept key of iris built with a tolerance of 10 %: its text in both formats, every
// export and the identification read the tolerant couplets from the key's own rules.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "analyse/identification.h"
#include "app/cle_generee.h"
#include "app/commande_import.h"
#include "app/exportation.h"
#include "app/generation.h"
#include "app/identification.h"
#include "support/fichiers.h"

namespace morvane::app {
namespace {

using namespace std::chrono_literals;

// The macro is a string literal joined to the path at compile time, so the table is found whatever
// folder the tests run from.
const std::string Iris = MORVANE_SOURCE_DIR "/examples/iris.csv";
// A fixed date keeps the exported text the same from one day to the next.
const Provenance ProvenanceIris{"/chemin/vers/iris.csv", 2025y / 12 / 15};

// EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
// function that returns one. After a failed import the test therefore goes on with whatever the
// table holds.
dataset::Dataset Importer() {
    dataset::Dataset ds;
    EXPECT_TRUE(ImporterFichier(ds, Iris, text::Regional{",", "fr"}).reussi);
    return ds;
}

// The tolerance is a fraction: 0.1 is shown as 10 %, and 0 gives the exact key. A key keeps a
// pointer to its table rather than a copy, so ds must outlive the key returned.
std::shared_ptr<const CleGeneree> Cle(const dataset::Dataset& ds, tree::Methode methode, double tolerance,
                                      Format format = Format::Botanique) {
    OptionsGeneration o;
    o.regles.methode = methode;
    o.regles.tolerance = tolerance;
    o.format = format;
    return ConstruireCle(ds, o);
}

// Couplet 1 parts setosa from the others as the exact key does; couplet 2 parts versicolor
// (one petal 1,8 wide, four longer than 4,8) from virginica (five petals at most 1,7 wide,
// three at most 4,8 long), five exceptional specimens a species being allowed.
const std::string CleIris10 =
    "1: Longueur du pétale (cm) 1–1,9\r\n\t-> Largeur du pétale (cm) 0,1–0,6 \r\n→ Iris setosa\r\n"
    "1': Longueur du pétale (cm) 3–6,9\r\n\t-> Largeur du pétale (cm) 1–2,5 → 2\r\n"
    "2: Largeur du pétale (cm) 1–1,7(–1,8)\r\n\t-> Longueur du pétale (cm) 3–4,8(–5,1) \r\n→ Iris versicolor\r\n"
    "2': Largeur du pétale (cm) (1,4–)1,8–2,5\r\n\t-> Longueur du pétale (cm) (4,5–)4,9–6,9 \r\n→ Iris virginica\r\n";

// The same key as a tree, with the same ranges as CleIris10: a change to a bound has to be made in
// both texts. Here each line starts with its break instead of ending with it, so nothing follows
// the last name.
const std::string ListingIris10 =
    "\r\n-> Longueur du pétale (cm)2 1–1,9"
    "\r\n-> Largeur du pétale (cm) 0,1–0,6"
    "\r\n\tIris setosa"
    "\r\n-> Longueur du pétale (cm)2 3–6,9"
    "\r\n-> Largeur du pétale (cm) 1–2,5"
    "\r\n\t-> Largeur du pétale (cm)3 1–1,7(–1,8)"
    "\r\n\t-> Longueur du pétale (cm) 3–4,8(–5,1)"
    "\r\n\t\tIris versicolor"
    "\r\n\t-> Largeur du pétale (cm)3 (1,4–)1,8–2,5"
    "\r\n\t-> Longueur du pétale (cm) (4,5–)4,9–6,9"
    "\r\n\t\tIris virginica";

// CART and C4.5 must agree on this table, so one expected text serves both. The second half of the
// loop goes through Generer, to show that the two ways to a text don't drift apart.
TEST(CleTolerante, IrisA10PourCentParChaqueMethode) {
    const dataset::Dataset ds = Importer();
    // A lead of a tolerant key: number, name, then "a–b" with at most one parenthesis
    // on either side, and no "dans [".
    const std::regex ligne(R"(^\d+'?: [^\t]+ (\([0-9,]+–\))?[0-9,]+–[0-9,]+(\(–[0-9,]+\))?( → \d+)? ?$)");
    for (const tree::Methode methode : {tree::Methode::CART, tree::Methode::C45}) {
        SCOPED_TRACE(methode == tree::Methode::CART ? "CART" : "C4.5");
        // Built once and rendered in both formats below: the format kept in the options doesn't
        // bind TexteCle.
        const auto cle = Cle(ds, methode, 0.1);
        const std::string texte = TexteCle(*cle, Format::Botanique, ",");
        EXPECT_EQ(texte, CleIris10);
        EXPECT_EQ(TexteCle(*cle, Format::Arbre, ","), ListingIris10);
        // getline cuts at \n alone, so each line keeps its \r, which is checked and then removed
        // before the match.
        std::istringstream lignes(texte);
        std::size_t branches = 0;
        for (std::string l; std::getline(lignes, l);) {
            // This has to stop the test, since back() on an empty string is undefined.
            ASSERT_FALSE(l.empty());
            ASSERT_EQ(l.back(), '\r') << l;
            l.pop_back();
            // Lines of equivalent characters and of species names are passed over, which leaves
            // the leads.
            if (l.starts_with("\t-> ") || l.starts_with("→ ")) continue;
            ++branches;
            // std::regex works here on bytes, and the en dash takes three of them, so the pattern
            // keeps it outside the brackets of a character class. For "2': Largeur du pétale (cm)
            // (1,4–)1,8–2,5" the optional group before takes "(1,4–)" and the one after stays
            // empty.
            EXPECT_TRUE(std::regex_match(l, ligne)) << l;
        }
        // Two couplets of two leads. Without this count, a text with no lead at all would pass the
        // loop.
        EXPECT_EQ(branches, 4u);
        // The text of the generation is the kept key's.
        OptionsGeneration o;
        o.regles.methode = methode;
        o.regles.tolerance = 0.1;
        o.format = Format::Botanique;
        // The format is set above because Generer gives no text without one, and the optional is
        // read here unchecked.
        EXPECT_EQ(*Generer(ds, o, ",").texte, CleIris10);
    }
}

TEST(CleTolerante, ChaqueExportMontreLesPlagesTolerantes) {
    const dataset::Dataset ds = Importer();
    const auto cle = Cle(ds, tree::Methode::CART, 0.1);
    // The control: same table and method with no tolerance, so the marks of a tolerant key must be
    // absent from it.
    const auto exacte = Cle(ds, tree::Methode::CART, 0);
    const struct {
        FormatExport format;
        std::vector<std::string> attendus;
    } cas[] = {
        {FormatExport::Html,
         {"<dt>Tolérance</dt><dd>10 %</dd>",
          "<td class=\"texte\"><bdi>Largeur du pétale (cm)</bdi> 1–1,7(–1,8)<ul class=\"equivalents\">"
          "<li>-&gt; <bdi>Longueur du pétale (cm)</bdi> 3–4,8(–5,1)</li></ul></td>",
          "<bdi>Largeur du pétale (cm)</bdi> (1,4–)1,8–2,5<ul class=\"equivalents\">"
          "<li>-&gt; <bdi>Longueur du pétale (cm)</bdi> (4,5–)4,9–6,9</li></ul>"}},
        {FormatExport::Svg,
         {">1–1,7(–1,8)</text>", ">(1,4–)1,8–2,5</text>", "<title>-&gt; Longueur du pétale (cm) 3–4,8(–5,1)\n</title>"}},
        {FormatExport::Dot,
         {"[label=<1–1,7(–1,8)<BR/>-&gt; Longueur du pétale (cm) 3–4,8(–5,1)>];\n",
          "[label=<(1,4–)1,8–2,5<BR/>-&gt; Longueur du pétale (cm) (4,5–)4,9–6,9>];\n"}},
        {FormatExport::Texte, {CleIris10}},
    };
    // The formats that use markup escape the arrow as "-&gt;", while the plain text must contain
    // the whole of CleIris10.
    for (const auto& c : cas) {
        SCOPED_TRACE(static_cast<int>(c.format));
        const std::string contenu = ContenuExport(*cle, c.format, ProvenanceIris, ",");
        for (const std::string& a : c.attendus) EXPECT_NE(contenu.find(a), std::string::npos) << a;
        EXPECT_EQ(contenu.find(" dans ["), std::string::npos);
        const std::string exact = ContenuExport(*exacte, c.format, ProvenanceIris, ",");
        EXPECT_NE(exact.find(" dans ["), std::string::npos);
        // The search covers the whole export, not just the ranges: an en dash added to a fixed
        // heading or label would fail here too.
        EXPECT_EQ(exact.find("–"), std::string::npos);
        EXPECT_EQ(exact.find("Tolérance"), std::string::npos);
    }
}

TEST(CleTolerante, TexteEnregistreEnWindows1252) {
    const dataset::Dataset ds = Importer();
    const auto cle = Cle(ds, tree::Methode::C45, 0.1);
    const essai::DossierTemporaire dossier;
    const std::string chemin = (dossier / "cle.txt").string();
    const ResultatEnregistrement r =
        EnregistrerExport(chemin, FormatExport::Texte, ContenuExport(*cle, FormatExport::Texte, ProvenanceIris, ","));
    // The text also holds "→", which Windows-1252 lacks; its replacement must not be counted as a
    // lost character.
    EXPECT_EQ(r.caracteresRemplaces, 0u);
    const std::string octets = essai::LireFichier(chemin);
    // The en dash is byte 0x96 of the code page.
    EXPECT_NE(octets.find("2: Largeur du p\xE9tale (cm) 1\x96" "1,7(\x96" "1,8)\r\n"), std::string::npos);
    // A hex escape swallows each hex digit that follows, so "\x962" would be one oversized
    // character: the literal is cut between \x96 and a digit. Before ")" no cut is needed.
    EXPECT_NE(octets.find("2': Largeur du p\xE9tale (cm) (1,4\x96)1,8\x96" "2,5\r\n"), std::string::npos);
}

TEST(CleTolerante, IdentificationLitLesCoupletsTolerants) {
    const dataset::Dataset ds = Importer();
    const auto cle = Cle(ds, tree::Methode::CART, 0.1);
    const CleAIdentifier pret = PreparerIdentification(*cle);
    ASSERT_EQ(pret.cle.couplets.size(), 2u);
    // A reference into pret, which must stay alive as long as k is used.
    const render::Couplet& k = pret.cle.couplets[1];
    EXPECT_TRUE(k.tolerant);
    // The ranges include the exceptions in parentheses: "1–1,7(–1,8)" becomes 1 to 1.8, and
    // "(1,4–)1,8–2,5" becomes 1.4 to 2.5. Characters are numbered from 0 without the genus and
    // species columns, so 2 is the petal length and 3 its width.
    const struct {
        std::int32_t caractere;
        bool droite;
        double min, max;
    } plages[] = {
        {3, false, 1, 1.8},
        {3, true, 1.4, 2.5},
        {2, false, 3, 5.1},
        {2, true, 4.5, 6.9},
    };
    for (const auto& p : plages) {
        // Gives each case its own number, 6, 7, 4 and 5 in turn.
        SCOPED_TRACE(p.caractere * 2 + p.droite);
        const analyse::Intervalle i = analyse::PlageBranche(k, p.caractere, p.droite);
        EXPECT_EQ(i.min, p.min);
        EXPECT_EQ(i.max, p.max);
    }
    // A width of 1,8 lies within both leads' ranges once the exceptions count.
    const analyse::Decision d = analyse::DeciderParValeur(k, 3, 1.8);
    // On the left 1,8 is just an exception, beyond 1–1,7; on the right it belongs to the main
    // range 1,8–2,5, and the right is the expected answer.
    EXPECT_EQ(d.issue, analyse::Issue::Droite);
    EXPECT_FALSE(d.horsIntervalles);
    EXPECT_FALSE(d.entreIntervalles);
    // The index 1 is the couplet printed as 2. The branch text holds its lead and where it goes;
    // the equivalent characters come from the separate call below.
    EXPECT_EQ(analyse::TexteBranche(pret.cle, ds.mesures, 1, false, ","),
              "2: Largeur du pétale (cm) 1–1,7(–1,8) → Iris versicolor");
    EXPECT_EQ(analyse::TextesEquivalents(pret.cle, ds.mesures, 1, true, ","),
              std::vector<std::string>{"Longueur du pétale (cm) (4,5–)4,9–6,9"});
    // Every specimen went down with its species: each leaf holds its own 50.
    for (const bool droite : {false, true}) {
        const tree::TNoeud* feuille = droite ? k.noeud->Droite.get() : k.noeud->Gauche.get();
        ASSERT_TRUE(feuille->IsFeuille);
        // at() throws if the leaf has no entry, which fails the test instead of adding an empty
        // one.
        const auto& comptes = pret.specimensParFeuille.at(feuille);
        ASSERT_EQ(comptes.size(), 1u);
        EXPECT_EQ(comptes[0].first, feuille->Espece);
        // By width alone the left leaf would get 49 versicolor and 5 virginica, 54 in all, and the
        // right one 46. Fifty of a single species on each side shows that the exceptions are
        // counted with their own species.
        EXPECT_EQ(comptes[0].second, 50u);
    }
}

}  // namespace
}  // namespace morvane::app
