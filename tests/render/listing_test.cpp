// The indented tree listing: layout, bounds per branch, equivalents in place, errors.
#include "dataset/table_specimens.h"
#include "render/listing.h"

#include <gtest/gtest.h>

#include "commun/erreurs.h"
#include "exemples.h"

namespace morvane::render {
namespace {

using dataset::TableSpecimens;

using namespace essai;

std::string Listing(const tree::TNoeud* arbre, const TableSpecimens& table,
                    const std::vector<std::string>& mesures, bool equivalents, std::int32_t profondeur = 0,
                    std::string_view separateur = ",") {
    return ArbreToString(arbre, dataset::Liste(table), mesures, equivalents, profondeur, separateur);
}

const std::string ListingRoses =
    "\r\n-> Longueur0 dans [2 ; 3]"
    "\r\n\tRosa alba"
    "\r\n-> Longueur0 dans [4 ; 6,5]"
    "\r\n\t-> Largeur1 dans [1,1 ; 1,1]"
    "\r\n\t\tRosa canina"
    "\r\n\t-> Largeur1 dans [1,5 ; 2]"
    "\r\n\t\tRosa gallica";

// Root: Hauteur separates {A, B} from {C, D, E, F}; Largeur does not (D unmeasured).
// Second node: Poils separates C from E, F; Longueur and Hauteur do not (D measured).
const std::string ListingRosesEtendueEquivalents =
    "\r\n-> Longueur0 dans [2 ; 3]"
    "\r\n-> Hauteur dans [10,5, 12]"
    "\r\n\tRosa alba"
    "\r\n-> Longueur0 dans [4 ; 6,5]"
    "\r\n-> Hauteur dans [20, 35,25]"
    "\r\n\t-> Largeur1 dans [1,1 ; 1,1]"
    "\r\n\t-> Poils dans [3, 3]"
    "\r\n\t\tRosa canina"
    "\r\n\t-> Largeur1 dans [1,5 ; 2]"
    "\r\n\t-> Poils dans [7, 8]"
    "\r\n\t\tRosa gallica";

TEST(ArbreToString, ExemplesComplets) {
    const PNoeud roses = ArbreRoses();
    const PNoeud abandon = ArbreAbandon();
    const struct {
        const char* nom;
        TableSpecimens table;
        std::vector<std::string> mesures;
        const tree::TNoeud* arbre;
        bool equivalents;
        std::string attendu;
    } cas[] = {
        {"roses", TableRoses(), MesuresRoses, roses.get(), false, ListingRoses},
        // D, unmeasured on Largeur, keeps it from the root; D, measured on Longueur and
        // in neither side of the second test, keeps Longueur from it: nothing to insert.
        {"roses, équivalents demandés", TableRoses(), MesuresRoses, roses.get(), true, ListingRoses},
        {"roses à quatre caractères", TableRosesEtendue(), MesuresRosesEtendue, roses.get(), false, ListingRoses},
        {"roses à quatre caractères, équivalents", TableRosesEtendue(), MesuresRosesEtendue, roses.get(), true,
         ListingRosesEtendueEquivalents},
        {"spécimen inconnu abandonné, côté vide", TableAbandon(), MesuresRoses, abandon.get(), false,
         "\r\n-> Largeur1 dans [1 ; 1]"
         "\r\n\t-> Longueur0 dans [-1 ; -1]"
         "\r\n\t\tRosa arvensis"
         "\r\n\t-> Longueur0 dans [1 ; 1]"
         "\r\n\t\tRosa alba"
         "\r\n-> Largeur1 dans [4 ; 5]"
         "\r\n\t-> Longueur0 dans [5 ; 5]"
         "\r\n\t\tRosa canina"
         "\r\n\t-> Longueur0 dans [6 ; 6]"
         "\r\n\t\tRosa gallica"},
        // Largeur qualifies below only because B was not passed down.
        {"spécimen inconnu abandonné, équivalents", TableAbandon(), MesuresRoses, abandon.get(), true,
         "\r\n-> Largeur1 dans [1 ; 1]"
         "\r\n\t-> Longueur0 dans [-1 ; -1]"
         "\r\n\t\tRosa arvensis"
         "\r\n\t-> Longueur0 dans [1 ; 1]"
         "\r\n\t\tRosa alba"
         "\r\n-> Largeur1 dans [4 ; 5]"
         "\r\n\t-> Longueur0 dans [5 ; 5]"
         "\r\n\t-> Largeur dans [4, 4]"
         "\r\n\t\tRosa canina"
         "\r\n\t-> Longueur0 dans [6 ; 6]"
         "\r\n\t-> Largeur dans [5, 5]"
         "\r\n\t\tRosa gallica"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(Listing(c.arbre, c.table, c.mesures, c.equivalents), c.attendu);
    }
}

TEST(ArbreToString, ArbreVideEtFeuilleSeule) {
    const PNoeud feuille = Feuille("Rosa alba");
    const struct {
        const tree::TNoeud* arbre;
        std::int32_t profondeur;
        std::string attendu;
    } cas[] = {
        {nullptr, 0, "[nil]\r\n"},
        {nullptr, 3, "[nil]\r\n"},
        {feuille.get(), 0, "\r\nRosa alba"},
        {feuille.get(), 2, "\r\n\t\tRosa alba"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.profondeur);
        EXPECT_EQ(Listing(c.arbre, TableRoses(), MesuresRoses, true, c.profondeur), c.attendu);
    }
}

TEST(ArbreToString, ProfondeurDeDepartDecaleToutesLesLignes) {
    const PNoeud arbre = NoeudTest(0, 3, Feuille("Rosa alba"), Feuille("Rosa canina"));
    EXPECT_EQ(Listing(arbre.get(), TableRoses(), MesuresRoses, false, 2),
              "\r\n\t\t-> Longueur0 dans [2 ; 3]"
              "\r\n\t\t\tRosa alba"
              "\r\n\t\t-> Longueur0 dans [4 ; 6,5]"
              "\r\n\t\t\tRosa canina");
}

TEST(ArbreToString, IndexDuCaractereColleAuNom) {
    std::vector<std::string> mesures;
    for (int i = 0; i < 13; ++i) mesures.push_back("C" + std::to_string(i));
    mesures[12] = "Longueur";
    std::vector<double> petit(13, 0), grand(13, 0);
    petit[12] = 1;
    grand[12] = 7.25;
    const auto table = Table({{"Rosa alba", petit}, {"Rosa canina", grand}});
    const PNoeud arbre = NoeudTest(12, 1, Feuille("Rosa alba"), Feuille("Rosa canina"));
    EXPECT_EQ(Listing(arbre.get(), table, mesures, false),
              "\r\n-> Longueur12 dans [1 ; 1]\r\n\tRosa alba\r\n-> Longueur12 dans [7,25 ; 7,25]\r\n\tRosa canina");
    EXPECT_EQ(Listing(arbre.get(), table, mesures, false, 0, "."),
              "\r\n-> Longueur12 dans [1 ; 1]\r\n\tRosa alba\r\n-> Longueur12 dans [7.25 ; 7.25]\r\n\tRosa canina");
}

TEST(ArbreToString, SansEquivalentsLesAutresCaracteresNeSontPasLus) {
    // Only the tested Longueur is present: asking for equivalents reads Largeur and fails.
    const auto table = Table({{"Rosa alba", {2}}, {"Rosa canina", {5}}});
    const PNoeud arbre = NoeudTest(0, 3, Feuille("Rosa alba"), Feuille("Rosa canina"));
    EXPECT_EQ(Listing(arbre.get(), table, MesuresRoses, false),
              "\r\n-> Longueur0 dans [2 ; 2]\r\n\tRosa alba\r\n-> Longueur0 dans [5 ; 5]\r\n\tRosa canina");
    EXPECT_EQ(MessageDe<ErreurHorsLimites>([&] { Listing(arbre.get(), table, MesuresRoses, true); }),
              "Argument hors limites");
}

TEST(ArbreToString, Erreurs) {
    const PNoeud horsNoms = NoeudTest(2, 3, Feuille("Rosa alba"), Feuille("Rosa canina"));
    // Four values per specimen, two names: the value is read, the name is not there.
    EXPECT_EQ(
        MessageDe<ErreurIndexListe>([&] { Listing(horsNoms.get(), TableRosesEtendue(), MesuresRoses, false); }),
        "Index de liste hors limites (2)");
    // A specimen without the tested value fails before any name is read.
    const PNoeud horsValeurs = NoeudTest(3, 3, Feuille("Rosa alba"), Feuille("Rosa canina"));
    EXPECT_EQ(MessageDe<ErreurHorsLimites>([&] { Listing(horsValeurs.get(), TableRoses(), MesuresRoses, false); }),
              "Argument hors limites");
}

}  // namespace
}  // namespace morvane::render
