// Step-by-step identification: the dialog's walk, answers, way back, and leaf sheet.
#include "analyse/pas_a_pas.h"

#include <gtest/gtest.h>

#include "commun/erreurs.h"
#include "render/exemples.h"

namespace morvane::analyse {
namespace {

using namespace render::essai;

// Plays the identification dialog without its window. The tests move a PasAPas through a key by
// choosing leads, typing values and going back, and after a move Ou tells the couplet or the leaf
// reached. The sheet of a leaf joins the typed values, the species' ranges and the counts per
// leaf. In this fixture the key and the counts are built from the table and the tree, so those two
// are declared first.
struct Roses {
    TableSpecimens table = TableRosesEtendue();
    PNoeud arbre = ArbreRoses();
    CleIdentification cle = PreparerCle(arbre.get(), dataset::Liste(table), MesuresRosesEtendue);
    SpecimensParFeuille comptes = CompterParFeuille(arbre.get(), dataset::Liste(table), tree::Methode::CART);
};

// One walk in three passes: a chosen lead then a typed value, the same couplet decided by an
// equivalent, and a fresh start with typed values only.
TEST(PasAPas, ChoisirSaisirRevenirJusquALaFeuille) {
    const Roses r;
    PasAPas pas;
    EXPECT_EQ(Ou(r.cle, pas).couplet, 0);
    // Couplet 0 prints as 1, and false is its first lead. A lead ends with a species when it leads
    // to a leaf, otherwise with the number of the next couplet.
    EXPECT_EQ(TexteBranche(r.cle, MesuresRosesEtendue, 0, false, ","), "1: Longueur dans [2 ; 3] \u2192 Rosa alba");
    EXPECT_EQ(TexteBranche(r.cle, MesuresRosesEtendue, 0, true, ","), "1': Longueur dans [4 ; 6,5] \u2192 2");
    EXPECT_EQ(TextesEquivalents(r.cle, MesuresRosesEtendue, 0, true, ","),
              std::vector<std::string>{"Hauteur dans [20, 35,25]"});
    // Nothing to undo at the start: the answer is false.
    EXPECT_FALSE(Retour(pas));

    // Chooses the second lead without typing a value, so Longueur stays unknown for the sheet
    // further down.
    ChoisirBranche(r.cle, pas, true);
    EXPECT_EQ(Ou(r.cle, pas).couplet, 1);
    EXPECT_EQ(TexteChemin(pas.chemin), "1'");

    // A value between the two ranges: the threshold decides, and it is flagged.
    const Decision d = SaisirValeur(r.cle, pas, 1, 1.3);
    // Largeur 1.3 lies between [1,1 ; 1,1] and [1,5 ; 2], above the threshold, hence the second
    // lead.
    EXPECT_EQ(d.issue, Issue::Droite);
    EXPECT_EQ(TexteDecision(d), "valeur entre les deux intervalles");
    // The leaf is the tree's own node, not a copy.
    EXPECT_EQ(Ou(r.cle, pas).feuille, r.arbre->Droite->Droite.get());
    EXPECT_EQ(TexteChemin(pas.chemin), "1' \u2192 2'");
    // At a leaf no couplet is left to answer, so a choice throws until Retour is called.
    EXPECT_EQ(MessageDe<Erreur>([&] { ChoisirBranche(r.cle, pas, false); }),
              "L'identification est terminée : revenez en arrière pour changer de renvoi.");

    // Back to couplet 2: the typed Largeur is forgotten; Poils, its equivalent, decides.
    EXPECT_TRUE(Retour(pas));
    // The list has one value per character, X where none is typed.
    EXPECT_EQ(ValeursSaisies(r.cle, pas)[1], X);
    // Hauteur replaces Longueur at couplet 1 only. The refusal leaves the walk at couplet 2, where
    // the next line goes on.
    EXPECT_EQ(MessageDe<Erreur>([&] { SaisirValeur(r.cle, pas, 2, 20); }), "Ce caractère ne décide pas de ce couplet.");
    // Poils 3 is inside the first lead's range [3, 3], so there is nothing to remark.
    EXPECT_EQ(TexteDecision(SaisirValeur(r.cle, pas, 3, 3)), "");
    EXPECT_EQ(TexteChemin(pas.chemin), "1' \u2192 2");
    // Only Poils shows a typed value: Longueur was passed by choosing a lead, and the Largeur
    // typed earlier was undone.
    EXPECT_EQ(TexteFiche(Fiche(r.cle, r.comptes, pas), MesuresRosesEtendue, ","),
              "Espèce : Rosa canina\n"
              "Spécimens de la table arrivés à cette feuille : 2 (Rosa canina : 2)\n\n"
              "Intervalles observés chez Rosa canina :\n"
              "Longueur : [4,5 ; 5]\n"
              "Largeur : [1,1 ; 1,1]\n"
              "Hauteur : [20 ; 22]\n"
              "Poils : [3 ; 3], saisi 3\n");

    // Typed values are checked against the species' ranges.
    EXPECT_TRUE(Retour(pas));
    // The path had two steps, so this second return reaches the start.
    EXPECT_TRUE(Retour(pas));
    // Above both ranges, yet still decided: 7 is over the threshold and goes right.
    EXPECT_EQ(SaisirValeur(r.cle, pas, 0, 7).issue, Issue::Droite);
    EXPECT_EQ(SaisirValeur(r.cle, pas, 1, 1.8).issue, Issue::Droite);
    const FicheFeuille fiche = Fiche(r.cle, r.comptes, pas);
    EXPECT_EQ(fiche.espece, "Rosa gallica");
    // 7 is beyond the species' upper end of 6,5, while the Largeur 1.8 is inside [1,5 ; 2].
    EXPECT_TRUE(fiche.caracteres[0].hors);
    EXPECT_FALSE(fiche.caracteres[1].hors);
    EXPECT_EQ(TexteFiche(fiche, MesuresRosesEtendue, ","),
              "Espèce : Rosa gallica\n"
              "Spécimens de la table arrivés à cette feuille : 2 (Rosa gallica : 2)\n\n"
              "Intervalles observés chez Rosa gallica :\n"
              "Longueur : [4 ; 6,5], saisi 7 \u2014 hors de l'intervalle\n"
              "Largeur : [1,5 ; 2], saisi 1,8\n"
              "Hauteur : [30 ; 35,25]\n"
              "Poils : [7 ; 8]\n");
}

// A leaf that holds another species than its own shows both.
TEST(PasAPas, FeuilleMelangee) {
    // The tree cuts Longueur at 2: the values 1, 2 and 2 go left, so one Rosa canina joins the two
    // Rosa alba, and 8 goes right.
    const auto table = Table({{"Rosa alba", {1, 1}}, {"Rosa alba", {2, 1}}, {"Rosa canina", {2, 1}},
                              {"Rosa gallica", {8, 2}}});
    const PNoeud arbre = NoeudTest(0, 2, Feuille("Rosa alba"), Feuille("Rosa gallica"));
    const CleIdentification cle = PreparerCle(arbre.get(), dataset::Liste(table), MesuresRoses);
    const SpecimensParFeuille comptes = CompterParFeuille(arbre.get(), dataset::Liste(table), tree::Methode::CART);
    PasAPas pas;
    ChoisirBranche(cle, pas, false);
    // The count covers the three specimens of the leaf, but the ranges are those of Rosa alba, the
    // species it names.
    EXPECT_EQ(TexteFiche(Fiche(cle, comptes, pas), MesuresRoses, ","),
              "Espèce : Rosa alba\n"
              "Spécimens de la table arrivés à cette feuille : 3 (Rosa alba : 2, Rosa canina : 1)\n\n"
              "Intervalles observés chez Rosa alba :\n"
              "Longueur : [1 ; 2]\n"
              "Largeur : [1 ; 1]\n");
}

// A key without couplets is finished before it starts: the position is already the leaf, and its
// sheet can be asked for with an empty path.
TEST(PasAPas, FeuilleALaRacine) {
    const auto table = TableRoses();
    const PNoeud arbre = Feuille("Rosa alba");
    const CleIdentification cle = PreparerCle(arbre.get(), dataset::Liste(table), MesuresRoses);
    PasAPas pas;
    // -1 stands for no couplet, so check it before using it as an index.
    EXPECT_EQ(Ou(cle, pas).couplet, -1);
    EXPECT_EQ(Ou(cle, pas).feuille, arbre.get());
    // With nothing to separate them, all six specimens of the table are counted at the root, two
    // for each species.
    EXPECT_EQ(Fiche(cle, CompterParFeuille(arbre.get(), dataset::Liste(table), tree::Methode::C45), pas).specimens,
              (std::vector<std::pair<std::string, std::size_t>>{{"Rosa alba", 2}, {"Rosa canina", 2}, {"Rosa gallica", 2}}));
}

}  // namespace
}  // namespace morvane::analyse
