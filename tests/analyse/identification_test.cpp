// The routing rule and the walk of the key: one table of cases, each a specimen's
// values and what the key makes of them, as the batch and the dialog both see it.
#include "dataset/table_specimens.h"
#include "analyse/identification.h"

#include <gtest/gtest.h>

#include "analyse/lot.h"
#include "commun/erreurs.h"
#include "render/exemples.h"

namespace morvane::analyse {
namespace {

using dataset::TableSpecimens;

using namespace render::essai;

// A key with the table it was built from.
struct Cle {
    // Members are initialised in the order they are declared, and cle is built from the other
    // three: it has to stay last.
    TableSpecimens table;
    std::vector<std::string> mesures;
    PNoeud arbre;
    CleIdentification cle;

    // PreparerCle reads the members, not t, m and a, which have been moved from by then. The
    // leaves that the key hands out are nodes of arbre, so the tree has to live as long as the
    // key.
    Cle(TableSpecimens t, std::vector<std::string> m, PNoeud a)
        : table(std::move(t)), mesures(std::move(m)), arbre(std::move(a)),
          cle(PreparerCle(arbre.get(), dataset::Liste(table), mesures)) {}
};

// The separator goes before each string once the text has begun, so an empty list gives an empty
// text, which is what the cases expect when there are no candidates or flags.
std::string Joindre(const std::vector<std::string>& l) {
    std::string t;
    for (const std::string& s : l) t += (t.empty() ? "" : " | ") + s;
    return t;
}

// Each case goes through Identifier once, and its path, species, candidates and flags are compared
// as text. The values stand in the order of the key's characters, with X for an unknown one.
TEST(Identifier, TableDesCas) {
    // Couplet 1: Longueur [2 ; 3] / [4 ; 6,5], Hauteur equivalent [10,5, 12] / [20, 35,25].
    // Couplet 2: Largeur [1,1 ; 1,1] / [1,5 ; 2], Poils equivalent [3, 3] / [7, 8].
    const Cle etendue(TableRosesEtendue(), MesuresRosesEtendue, ArbreRoses());
    // The same tree on two characters: no couplet has an equivalent.
    const Cle simple(TableRoses(), MesuresRoses, ArbreRoses());
    // Couplet 2's first lead kept no specimen: the key prints [-1 ; -1] there.
    const Cle abandon(
        Table({{"Rosa alba", {1, 1}}, {"Rosa canina", {9, X}}, {"Rosa canina", {5, 4}}, {"Rosa gallica", {6, 5}}}),
        MesuresRoses,
        NoeudTest(1, 2, NoeudTest(0, 0, Feuille("Rosa arvensis"), Feuille("Rosa alba")),
                  NoeudTest(0, 5, Feuille("Rosa canina"), Feuille("Rosa gallica"))));
    // With no couplet to walk, the path stays empty whatever the values are, but these are still
    // checked against the ranges of the leaf's species.
    const Cle feuille(TableRoses(), MesuresRoses, Feuille("Rosa alba"));

    const struct {
        const char* nom;
        // A reference to one of the four keys above, which have to outlive the table of cases.
        const Cle& cle;
        // May be shorter than the list of characters: {5} gives Longueur alone, and the other
        // three count as unknown.
        std::vector<double> valeurs;
        // Couplets are numbered from 1 and a prime marks the second lead: Longueur 4.5 is above
        // the threshold 3 and gives 1', then Largeur 1.1 takes the first lead of couplet 2.
        std::string chemin;
        std::string espece;  // empty: stopped
        // The species still possible where the walk stopped. With Longueur 5 and nothing else,
        // lead 1' has already ruled out Rosa alba, so Rosa canina and Rosa gallica remain.
        std::string candidats;
        // Remarks of the couplets come first, then those on the species reached. Longueur 3.5 lies
        // between [2 ; 3] and [4 ; 6,5]: it goes right, being above 3, and is flagged once at
        // couplet 1 and once more for being under the 4 of Rosa gallica.
        std::string drapeaux;
    } cas[] = {
        {"valeur égale au seuil : premier renvoi", etendue, {3, X, X, X}, "1", "Rosa alba", "", ""},
        {"valeur au-dessus du seuil", etendue, {4.5, 1.1, X, X}, "1' \u2192 2", "Rosa canina", "", ""},
        {"valeur entre les deux intervalles : le seuil décide", etendue, {3.5, 1.5, X, X}, "1' \u2192 2'",
         "Rosa gallica", "",
         "couplet 1 : Longueur = 3,5, valeur entre les deux intervalles | "
         "Longueur = 3,5, hors de l'intervalle observé de l'espèce [4 ; 6,5]"},
        {"au-dessus des deux intervalles", etendue, {9, 1.1, X, X}, "1' \u2192 2", "Rosa canina", "",
         "couplet 1 : Longueur = 9, hors des intervalles observés | "
         "Longueur = 9, hors de l'intervalle observé de l'espèce [4,5 ; 5]"},
        {"au-dessous des deux intervalles", etendue, {0.5, X, X, X}, "1", "Rosa alba", "",
         "couplet 1 : Longueur = 0,5, hors des intervalles observés | "
         "Longueur = 0,5, hors de l'intervalle observé de l'espèce [2 ; 3]"},
        {"inconnu, un équivalent mesuré décide", etendue, {X, X, 11, X}, "1", "Rosa alba", "",
         "couplet 1 : Longueur inconnu, décidé par Hauteur"},
        {"inconnu, l'équivalent tombe entre ses intervalles", etendue, {X, 1.5, 15, X}, "1' \u2192 2'",
         "Rosa gallica", "",
         "couplet 1 : Longueur inconnu, décidé par Hauteur | couplet 1 : Hauteur = 15, valeur entre les deux "
         "intervalles | Hauteur = 15, hors de l'intervalle observé de l'espèce [30 ; 35,25]"},
        {"inconnu au deuxième couplet, décidé par Poils", etendue, {5, X, X, 7.5}, "1' \u2192 2'", "Rosa gallica",
         "", "couplet 2 : Largeur inconnu, décidé par Poils"},
        {"inconnu, équivalent non mesuré : arrêt", etendue, {X, 1.5, X, 7}, "", "",
         "Rosa alba | Rosa canina | Rosa gallica",
         "couplet 1 : Longueur inconnu et aucun caractère équivalent connu : arrêt"},
        {"arrêt au deuxième couplet", etendue, {5, X, X, X}, "1'", "", "Rosa canina | Rosa gallica",
         "couplet 2 : Largeur inconnu et aucun caractère équivalent connu : arrêt"},
        {"valeurs manquantes en fin de ligne : inconnues", etendue, {5}, "1'", "", "Rosa canina | Rosa gallica",
         "couplet 2 : Largeur inconnu et aucun caractère équivalent connu : arrêt"},
        {"inconnu sans aucun équivalent au couplet", simple, {X, 1.5}, "", "",
         "Rosa alba | Rosa canina | Rosa gallica",
         "couplet 1 : Longueur inconnu et aucun caractère équivalent connu : arrêt"},
        {"renvoi sans spécimen : jamais entre les intervalles", abandon, {0.5, 1}, "1 \u2192 2'", "Rosa alba", "",
         "couplet 2 : Longueur = 0,5, hors des intervalles observés | "
         "Longueur = 0,5, hors de l'intervalle observé de l'espèce [1 ; 1]"},
        {"espèce sans spécimen dans la table", abandon, {0, 1}, "1 \u2192 2", "Rosa arvensis", "",
         "couplet 2 : Longueur = 0, hors des intervalles observés | Longueur = 0, jamais mesuré chez l'espèce | "
         "Largeur = 1, jamais mesuré chez l'espèce"},
        {"feuille à la racine", feuille, {2, 1}, "", "Rosa alba", "", ""},
        {"feuille à la racine, valeur hors de l'espèce", feuille, {7, X}, "", "Rosa alba", "",
         "Longueur = 7, hors de l'intervalle observé de l'espèce [2 ; 3]"},
    };
    for (const auto& c : cas) {
        // All cases share the same assertions, so the trace is what tells which one failed.
        SCOPED_TRACE(c.nom);
        // Drapeaux and TexteDrapeau take a specimen of a batch, so the result of the walk is
        // wrapped in one.
        const SpecimenIdentifie s{2, "", Identifier(c.cle.cle, c.valeurs)};
        EXPECT_EQ(TexteChemin(s.identification.chemin), c.chemin);
        // The leaf is read only when the walk did not stop, since a stopped walk has no species to
        // show.
        EXPECT_EQ(s.identification.arret() ? "" : s.identification.feuille->Espece, c.espece);
        // Negative when a leaf was reached; the test on it below keeps it from being used as an
        // index. Otherwise it counts from 0: the stop that the flags call couplet 2 is index 1.
        const std::int32_t arret = s.identification.coupletArret;
        EXPECT_EQ(Joindre(arret < 0 ? std::vector<std::string>{} : EspecesSous(c.cle.cle.couplets[static_cast<std::size_t>(arret)])),
                  c.candidats);
        std::vector<std::string> drapeaux;
        // The comma is the decimal separator, hence the 3,5 in the expected texts.
        for (const Drapeau& d : Drapeaux(c.cle.cle, s)) drapeaux.push_back(TexteDrapeau(d, c.cle.mesures, s, ","));
        EXPECT_EQ(Joindre(drapeaux), c.drapeaux);
    }
}

// A character may decide a couplet only if it is the couplet's own or one of its equivalents.
// DecideAuCouplet answers that question, and DeciderParValeur throws when the answer is no.
TEST(Identifier, UnCaractereQuiNeDecidePasDuCoupletEstRefuse) {
    const TableSpecimens table = TableRosesEtendue();
    const PNoeud arbre = ArbreRoses();
    // Table and tree are named locals rather than temporaries, so that they remain alive while the
    // key is used.
    const CleIdentification cle = PreparerCle(arbre.get(), dataset::Liste(table), MesuresRosesEtendue);
    // Largeur separates the root's specimens otherwise than Longueur.
    EXPECT_FALSE(DecideAuCouplet(cle.couplets[0], 1));
    // The refusal concerns the character, not the value: 1.0 would be an ordinary Largeur.
    EXPECT_EQ(MessageDe<Erreur>([&] { DeciderParValeur(cle.couplets[0], 1, 1.0); }),
              "Ce caractère ne décide pas de ce couplet.");
    // Character 2 is Hauteur, the equivalent of Longueur at the root.
    EXPECT_TRUE(DecideAuCouplet(cle.couplets[0], 2));
    // The first lead's range ends at 12, and that value still belongs to it.
    EXPECT_EQ(DeciderParValeur(cle.couplets[0], 2, 12).issue, Issue::Gauche);
    // Just above 12 the value goes right, although it is nearer to 12 than to the 20 where the
    // second lead's range begins: the cut is not halfway.
    EXPECT_EQ(DeciderParValeur(cle.couplets[0], 2, 12.5).issue, Issue::Droite);
}

}  // namespace
}  // namespace morvane::analyse
