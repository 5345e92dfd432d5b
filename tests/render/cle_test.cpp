// The botanical key: couplet numbering, leads, bounds per side, equivalents in place, errors.
#include "dataset/table_specimens.h"
#include "render/cle.h"

#include <gtest/gtest.h>

#include "commun/erreurs.h"
#include "exemples.h"

namespace morvane::render {
namespace {

using dataset::TableSpecimens;

using namespace essai;

// The default separator is the decimal comma that most expected texts use; the table has to
// outlive the call, since the list made from it holds pointers to specimens.
std::string Cle(const tree::TNoeud* arbre, const TableSpecimens& table,
                const std::vector<std::string>& mesures, bool equivalents, std::string_view separateur = ",") {
    return ArbreToCleBotanique(arbre, dataset::Liste(table), mesures, equivalents, separateur);
}

// A couplet gives two leads, n and n'. A lead to a leaf breaks the line before its arrow and
// species, with a space left before the break; a lead to another couplet keeps the arrow and
// number on the same line. The range of 1' covers the specimens of both species under couplet 2.
const std::string CleRoses =
    "1: Longueur dans [2 ; 3] \r\n→ Rosa alba\r\n"
    "1': Longueur dans [4 ; 6,5] → 2\r\n"
    "2: Largeur dans [1,1 ; 1,1] \r\n→ Rosa canina\r\n"
    "2': Largeur dans [1,5 ; 2] \r\n→ Rosa gallica\r\n";

// Same equivalents as in the listing, always indented by one TAB.
const std::string CleRosesEtendueEquivalents =
    "1: Longueur dans [2 ; 3]\r\n\t-> Hauteur dans [10,5, 12] \r\n→ Rosa alba\r\n"
    "1': Longueur dans [4 ; 6,5]\r\n\t-> Hauteur dans [20, 35,25] → 2\r\n"
    "2: Largeur dans [1,1 ; 1,1]\r\n\t-> Poils dans [3, 3] \r\n→ Rosa canina\r\n"
    "2': Largeur dans [1,5 ; 2]\r\n\t-> Poils dans [7, 8] \r\n→ Rosa gallica\r\n";

// Whole texts are compared, so a change in spacing, line endings or numbering fails as surely as a
// wrong bound.
TEST(ArbreToCleBotanique, ExemplesComplets) {
    // The trees are owned here because the cases hold raw pointers to them; they must live until
    // the loop ends.
    const PNoeud roses = ArbreRoses();
    // Two couplets under the left lead and one under the right tell pre-order from level order:
    // the left subtree takes 2 and 3 before the right one gets 4, where level order would give the
    // right one 3.
    const PNoeud quatre = ArbreQuatreCouplets();
    // One leaf of this tree receives no specimen, and its lead is expected to show [-1 ; -1]
    // rather than the start values of a minimum and maximum.
    const PNoeud abandon = ArbreAbandon();
    const struct {
        const char* nom;
        TableSpecimens table;
        std::vector<std::string> mesures;
        const tree::TNoeud* arbre;
        bool equivalents;
        std::string attendu;
    } cas[] = {
        {"roses", TableRoses(), MesuresRoses, roses.get(), false, CleRoses},
        // No character qualifies at either couplet (D blocks both), so nothing is inserted.
        {"roses, équivalents demandés", TableRoses(), MesuresRoses, roses.get(), true, CleRoses},
        {"roses à quatre caractères", TableRosesEtendue(), MesuresRosesEtendue, roses.get(), false, CleRoses},
        {"roses à quatre caractères, équivalents", TableRosesEtendue(), MesuresRosesEtendue, roses.get(), true,
         CleRosesEtendueEquivalents},
        {"numérotation préfixe, gauche d'abord", TableQuatreCouplets(), MesuresRoses, quatre.get(), false,
         "1: Longueur dans [1 ; 3] → 2\r\n"
         "1': Longueur dans [5 ; 6] → 4\r\n"
         "2: Longueur dans [1 ; 2] → 3\r\n"
         "2': Longueur dans [3 ; 3] \r\n→ Rosa c\r\n"
         "3: Largeur dans [0,5 ; 0,5] \r\n→ Rosa a\r\n"
         "3': Largeur dans [1,5 ; 1,5] \r\n→ Rosa b\r\n"
         "4: Largeur dans [4 ; 4] \r\n→ Rosa d\r\n"
         "4': Largeur dans [6 ; 6] \r\n→ Rosa e\r\n"},
        {"spécimen inconnu abandonné, côté vide", TableAbandon(), MesuresRoses, abandon.get(), false,
         "1: Largeur dans [1 ; 1] → 2\r\n"
         "1': Largeur dans [4 ; 5] → 3\r\n"
         "2: Longueur dans [-1 ; -1] \r\n→ Rosa arvensis\r\n"
         "2': Longueur dans [1 ; 1] \r\n→ Rosa alba\r\n"
         "3: Longueur dans [5 ; 5] \r\n→ Rosa canina\r\n"
         "3': Longueur dans [6 ; 6] \r\n→ Rosa gallica\r\n"},
        // Largeur qualifies at couplet 3 only because B was not passed down.
        {"spécimen inconnu abandonné, équivalents", TableAbandon(), MesuresRoses, abandon.get(), true,
         "1: Largeur dans [1 ; 1] → 2\r\n"
         "1': Largeur dans [4 ; 5] → 3\r\n"
         "2: Longueur dans [-1 ; -1] \r\n→ Rosa arvensis\r\n"
         "2': Longueur dans [1 ; 1] \r\n→ Rosa alba\r\n"
         "3: Longueur dans [5 ; 5]\r\n\t-> Largeur dans [4, 4] \r\n→ Rosa canina\r\n"
         "3': Longueur dans [6 ; 6]\r\n\t-> Largeur dans [5, 5] \r\n→ Rosa gallica\r\n"},
    };
    for (const auto& c : cas) {
        // The case name goes into the failure message, and a failed expectation does not stop the
        // loop, so one run reports all the differing cases.
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(Cle(c.arbre, c.table, c.mesures, c.equivalents), c.attendu);
    }
}

// A missing tree and a lone leaf both have no test to print, and asking for equivalents must not
// change that: the result is empty, with no species name and no error.
TEST(ArbreToCleBotanique, SansCoupletLeTexteEstVide) {
    const PNoeud feuille = Feuille("Rosa alba");
    for (const bool equivalents : {false, true}) {
        EXPECT_EQ(Cle(nullptr, TableRoses(), MesuresRoses, equivalents), "");
        EXPECT_EQ(Cle(feuille.get(), TableRoses(), MesuresRoses, equivalents), "");
    }
}

// The separator reaches only the decimals: 6,5 becomes 6.5, while the semicolon between the bounds
// stays.
TEST(ArbreToCleBotanique, SeparateurDecimalDonne) {
    const PNoeud roses = ArbreRoses();
    EXPECT_EQ(Cle(roses.get(), TableRoses(), MesuresRoses, false, "."),
              "1: Longueur dans [2 ; 3] \r\n→ Rosa alba\r\n"
              "1': Longueur dans [4 ; 6.5] → 2\r\n"
              "2: Largeur dans [1.1 ; 1.1] \r\n→ Rosa canina\r\n"
              "2': Largeur dans [1.5 ; 2] \r\n→ Rosa gallica\r\n");
}

TEST(ArbreToCleBotanique, EnfantManquantMarqueNil) {
    // No builder makes such a node; the hole is marked rather than given a number.
    PNoeud arbre = NoeudTest(0, 3, Feuille("Rosa alba"), nullptr);
    // The right range is still worked out from the specimens, giving [4 ; 6,5]; the missing child
    // changes only what follows the arrow, and no couplet 2 appears.
    EXPECT_EQ(Cle(arbre.get(), TableRoses(), MesuresRoses, false),
              "1: Longueur dans [2 ; 3] \r\n→ Rosa alba\r\n"
              "1': Longueur dans [4 ; 6,5] → [nil]\r\n");
}

TEST(ArbreToCleBotanique, Erreurs) {
    // The bad character sits in the second couplet, so the error has to come up through a valid
    // root. The four-character table has a value at index 2, which leaves the list of names as the
    // one that fails.
    const PNoeud horsNoms =
        NoeudTest(0, 3, Feuille("Rosa alba"), NoeudTest(2, 3, Feuille("Rosa canina"), Feuille("Rosa gallica")));
    EXPECT_EQ(MessageDe<ErreurIndexListe>([&] { Cle(horsNoms.get(), TableRosesEtendue(), MesuresRoses, false); }),
              "Index de liste hors limites (2)");
    // Index 3 is past the names as well, yet the expected error is the one for values: a node's
    // values are read before its name is looked up.
    const PNoeud horsValeurs = NoeudTest(3, 3, Feuille("Rosa alba"), Feuille("Rosa canina"));
    EXPECT_EQ(MessageDe<ErreurHorsLimites>([&] { Cle(horsValeurs.get(), TableRoses(), MesuresRoses, false); }),
              "Argument hors limites");
    // Only the tested value is present: equivalents read the other character and fail.
    const PNoeud simple = NoeudTest(0, 3, Feuille("Rosa alba"), Feuille("Rosa canina"));
    // Each specimen carries one value while the names go further, so success depends on which
    // characters are read.
    const auto courte = Table({{"Rosa alba", {2}}, {"Rosa canina", {5}}});
    // Without equivalents only character 0 is read, and the short specimens give a complete key.
    EXPECT_EQ(Cle(simple.get(), courte, MesuresRoses, false),
              "1: Longueur dans [2 ; 2] \r\n→ Rosa alba\r\n1': Longueur dans [5 ; 5] \r\n→ Rosa canina\r\n");
    // The same tree and table now fail, because the search goes through the other named characters
    // and finds no value at index 1.
    EXPECT_EQ(MessageDe<ErreurHorsLimites>([&] { Cle(simple.get(), courte, MesuresRoses, true); }),
              "Argument hors limites");
}

}  // namespace
}  // namespace morvane::render
