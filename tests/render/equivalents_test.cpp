// Equivalent characters: which characters qualify, and the text written for them.
#include "dataset/table_specimens.h"
#include "render/equivalents.h"

#include <gtest/gtest.h>

#include "commun/erreurs.h"
#include "exemples.h"
#include "tree/primitives.h"

namespace morvane::render {
namespace {

using dataset::TableSpecimens;

using namespace essai;

// Holds the two texts written for one test node, one per branch. Equivalents fills it by splitting
// a table at the reference threshold and handing both sides, with the whole specimen list, to
// TrouverCaracteresEquivalentsParTexte; the first two tests compare the pair with literal text.
// The last test calls that function directly, because it reads the outputs after an exception.
struct Sortie {
    std::string gauche, droite;
};

// The reference sides as the renderers make them: the node's test applied to all specimens.
Sortie Equivalents(const TableSpecimens& table, const std::vector<std::string>& mesures,
                   std::int32_t idxRef, double seuil, const std::string& indent = "\t",
                   std::string_view separateur = ",") {
    const ListeSpecimens specimens = dataset::Liste(table);
    // Specimens not measured on idxRef go to inconnus, which is not passed on. The function still
    // sees them in the full list, and one that is measured on another character rules that
    // character out.
    ListeSpecimens gauche, droite, inconnus;
    tree::SplitSpecimens(specimens, idxRef, seuil, gauche, droite, inconnus);
    // Both texts start non-empty so that the cases expecting "" prove the old content is replaced,
    // not kept or appended to.
    Sortie s{"avant", "avant"};
    TrouverCaracteresEquivalentsParTexte(specimens, gauche, droite, mesures, idxRef, s.gauche, s.droite, indent,
                                         separateur);
    return s;
}

TEST(TrouverCaracteresEquivalentsParTexte, ExempleDesQuatreRosiers) {
    // Largeur qualifies at its second threshold, Poils never (specimen 2 is not
    // measured), Hauteur at its second threshold.
    const auto table = Table({
        {"Rosa alba", {2, 1.5, X, 10}},
        {"Rosa alba", {3, 1.8, 4, 12}},
        {"Rosa canina", {5, 2.6, 9, 20}},
        {"Rosa canina", {6, 3, 10, 25}},
    });
    // Longueur <= 3 puts the first two specimens on the left. Largeur <= 1.8 gives the same split,
    // 1.5 and 1.8 against 2.6 and 3, so the two texts show those pairs as bounds.
    const Sortie s = Equivalents(table, {"Longueur", "Largeur", "Poils", "Hauteur"}, 0, 3);
    EXPECT_EQ(s.gauche, "\r\n\t-> Largeur dans [1,5, 1,8]\r\n\t-> Hauteur dans [10, 12]");
    EXPECT_EQ(s.droite, "\r\n\t-> Largeur dans [2,6, 3]\r\n\t-> Hauteur dans [20, 25]");
}

TEST(TrouverCaracteresEquivalentsParTexte, CasLimites) {
    const std::vector<std::string> mesures = {"Longueur", "Largeur", "Hauteur", "Poils"};
    // Builds a table of two characters from its columns. The loop runs on longueur and indexes
    // both lists, so they must have the same length.
    const auto deux = [&](std::vector<double> longueur, std::vector<double> largeur) {
        TableSpecimens t;
        for (std::size_t i = 0; i < longueur.size(); ++i)
            t.Ajouter("Rosa", {longueur[i], largeur[i]}, static_cast<std::int32_t>(i + 2));
        return t;
    };
    // Tables from deux hold two values per specimen, so they get two names; a name whose value is
    // missing raises an error, as the last test shows.
    const std::vector<std::string> deuxNoms(mesures.begin(), mesures.begin() + 2);
    // A character qualifies when one of its values, used as a threshold, gives exactly the
    // reference sides. With Longueur {1, 2, 5, 6} cut at 2, Largeur {1, 2, 2.5, 3} qualifies at 2,
    // but {1, 2, 2, 3} does not, since <= 2 also takes the third specimen. In the blocking cases
    // the extra Largeur 3 or 0 falls on one side although its specimen belongs to neither.
    const struct {
        const char* nom;
        TableSpecimens table;
        std::vector<std::string> mesures;
        std::int32_t idxRef;
        // The values 10 and 0 leave one side empty, and then nothing is listed, even for a Largeur
        // identical to the tested character.
        double seuil;
        // separateur is the decimal mark alone: with ".", the bounds read [1.5, 2] and the comma
        // between them stays. gauche and droite name the same characters in the same order. In the
        // last case Hauteur is tested; Largeur drops out because 30 on the left exceeds 20 on the
        // right, and Poils because a left specimen is unmeasured.
        std::string indent, separateur, gauche, droite;
    } cas[] = {
        {"le caractère testé n'est jamais listé (0)", deux({1, 2, 5, 6}, {1, 2, 5, 6}), deuxNoms, 0, 2, "\t", ",",
         "\r\n\t-> Largeur dans [1, 2]", "\r\n\t-> Largeur dans [5, 6]"},
        {"le caractère testé n'est jamais listé (1)", deux({1, 2, 5, 6}, {1, 2, 5, 6}), deuxNoms, 1, 2, "\t", ",",
         "\r\n\t-> Longueur dans [1, 2]", "\r\n\t-> Longueur dans [5, 6]"},
        {"aucun caractère ne sépare", deux({1, 2, 5, 6}, {5, 1, 6, 2}), deuxNoms, 0, 2, "\t", ",", "", ""},
        {"un spécimen de Gauche non mesuré", deux({1, 2, 5, 6}, {1, X, 5, 6}), deuxNoms, 0, 2, "\t", ",", "", ""},
        {"un spécimen de Droite non mesuré", deux({1, 2, 5, 6}, {1, 2, X, 6}), deuxNoms, 0, 2, "\t", ",", "", ""},
        {"hors des deux côtés et mesuré : bloque", deux({1, 2, X, 5, 6}, {1, 2, 3, 5, 6}), deuxNoms, 0, 2, "\t", ",",
         "", ""},
        {"hors des deux côtés et mesuré en dessous : bloque", deux({1, 2, X, 5, 6}, {1, 2, 0, 5, 6}), deuxNoms, 0, 2,
         "\t", ",", "", ""},
        {"hors des deux côtés et non mesuré : ignoré", deux({1, 2, X, 5, 6}, {1, 2, X, 5, 6}), deuxNoms, 0, 2, "\t",
         ",", "\r\n\t-> Largeur dans [1, 2]", "\r\n\t-> Largeur dans [5, 6]"},
        {"max gauche = min droite : chevauchement", deux({1, 2, 5, 6}, {1, 2, 2, 3}), deuxNoms, 0, 2, "\t", ",", "",
         ""},
        {"max gauche juste sous min droite", deux({1, 2, 5, 6}, {1, 2, 2.5, 3}), deuxNoms, 0, 2, "\t", ",",
         "\r\n\t-> Largeur dans [1, 2]", "\r\n\t-> Largeur dans [2,5, 3]"},
        {"bornes : extrêmes de chaque côté, pas l'ordre", deux({2, 1, 6, 5}, {0.5, 0.25, 8, 7}), deuxNoms, 0, 2, "\t",
         ",",
         "\r\n\t-> Largeur dans [0,25, 0,5]", "\r\n\t-> Largeur dans [7, 8]"},
        {"Droite vide", deux({1, 2, 5, 6}, {1, 2, 5, 6}), deuxNoms, 0, 10, "\t", ",", "", ""},
        {"Gauche vide", deux({1, 2, 5, 6}, {1, 2, 5, 6}), deuxNoms, 0, 0, "\t", ",", "", ""},
        // Its -1 is no threshold: tried as one, it would leave G empty like Gauche.
        {"Gauche vide, un spécimen non mesuré", deux({1, 2, X, 5, 6}, {1, 2, X, 5, 6}), deuxNoms, 0, 0, "\t", ",",
         "", ""},
        {"maximum gauche partagé : une seule ligne", deux({1, 2, 2, 5, 6}, {1, 2, 2, 5, 6}), deuxNoms, 0, 2, "\t",
         ",", "\r\n\t-> Largeur dans [1, 2]", "\r\n\t-> Largeur dans [5, 6]"},
        {"indentation vide", deux({1, 2, 5, 6}, {1, 2, 5, 6}), deuxNoms, 0, 2, "", ",", "\r\n-> Largeur dans [1, 2]",
         "\r\n-> Largeur dans [5, 6]"},
        {"indentation profonde", deux({1, 2, 5, 6}, {1, 2, 5, 6}), deuxNoms, 0, 2, "\t\t\t", ",",
         "\r\n\t\t\t-> Largeur dans [1, 2]", "\r\n\t\t\t-> Largeur dans [5, 6]"},
        {"séparateur point", deux({1, 2, 5, 6}, {1.5, 2, 5, 6.25}), deuxNoms, 0, 2, "\t", ".",
         "\r\n\t-> Largeur dans [1.5, 2]", "\r\n\t-> Largeur dans [5, 6.25]"},
        {"caractères en ordre croissant autour du testé",
         Table({{"a", {1, 10, 1, 0.5}}, {"a", {2, 20, 2, 0.75}}, {"b", {3, 30, 5, 0.9}}, {"b", {4, 40, 6, 1}}}),
         mesures, 2, 2, "\t", ",",
         "\r\n\t-> Longueur dans [1, 2]\r\n\t-> Largeur dans [10, 20]\r\n\t-> Poils dans [0,5, 0,75]",
         "\r\n\t-> Longueur dans [3, 4]\r\n\t-> Largeur dans [30, 40]\r\n\t-> Poils dans [0,9, 1]"},
        {"seuls certains caractères, gauche et droite alignées",
         Table({{"a", {1, 10, 1, 0.5}}, {"a", {2, 30, 2, X}}, {"b", {3, 20, 5, 0.9}}, {"b", {4, 40, 6, 1}}}), mesures,
         2, 2, "\t", ",", "\r\n\t-> Longueur dans [1, 2]", "\r\n\t-> Longueur dans [3, 4]"},
    };
    for (const auto& c : cas) {
        // Puts the case's name in the failure message, as the assertions below are shared by the
        // whole table.
        SCOPED_TRACE(c.nom);
        const Sortie s = Equivalents(c.table, c.mesures, c.idxRef, c.seuil, c.indent, c.separateur);
        EXPECT_EQ(s.gauche, c.gauche);
        EXPECT_EQ(s.droite, c.droite);
    }
}

TEST(TrouverCaracteresEquivalentsParTexte, ValeurManquanteLeveEtLaisseLesSortiesVides) {
    // The third specimen has no Largeur at all: its list stops before index 1.
    const auto table = Table({{"a", {1, 1}}, {"a", {2, 2}}, {"b", {5}}, {"b", {6, 6}}});
    const ListeSpecimens specimens = dataset::Liste(table);
    // The sides are made by hand, as a cut on Longueur between 2 and 5 would make them. Going
    // through Equivalents would lose both texts when the exception leaves it.
    const ListeSpecimens gauche = {specimens[0], specimens[1]};
    const ListeSpecimens droite = {specimens[2], specimens[3]};
    // Non-empty again, so the final checks show that stale text does not survive a failed call.
    std::string g = "avant", d = "avant";
    EXPECT_EQ(MessageDe<ErreurHorsLimites>([&] {
                  TrouverCaracteresEquivalentsParTexte(specimens, gauche, droite, {"Longueur", "Largeur"}, 0, g, d,
                                                       "\t", ",");
              }),
              "Argument hors limites");
    EXPECT_EQ(g, "");
    EXPECT_EQ(d, "");
}

}  // namespace
}  // namespace morvane::render
