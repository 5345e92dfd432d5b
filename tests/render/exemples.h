// Small specimen tables and hand-built trees shared by the rendering tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dataset/specimen.h"
#include "support/message_erreur.h"
#include "support/table_litterale.h"
#include "tree/noeud.h"

namespace morvane::render::essai {

using dataset::ListeSpecimens;
using dataset::TSpecimen;
using dataset::TableSpecimens;
using tree::PNoeud;

using ::morvane::essai::Table;
using ::morvane::essai::X;

inline PNoeud Feuille(const std::string& espece) {
    auto n = std::make_unique<tree::TNoeud>();
    n->IsFeuille = true;
    n->Espece = espece;
    return n;
}

inline PNoeud NoeudTest(std::int32_t caractere, double seuil, PNoeud gauche, PNoeud droite) {
    auto n = std::make_unique<tree::TNoeud>();
    n->IndexCaractere = caractere;
    n->Seuil = seuil;
    n->Gauche = std::move(gauche);
    n->Droite = std::move(droite);
    return n;
}

// The rose table: D is not measured on Largeur, so it drops out below the root.
inline TableSpecimens TableRoses() {
    return Table({
        {"Rosa alba", {2.0, 1.0}},     // A
        {"Rosa alba", {3.0, 0.8}},     // B
        {"Rosa canina", {4.5, 1.1}},   // C
        {"Rosa canina", {5.0, X}},     // D
        {"Rosa gallica", {4.0, 1.5}},  // E
        {"Rosa gallica", {6.5, 2.0}},  // F
    });
}
inline const std::vector<std::string> MesuresRoses = {"Longueur", "Largeur"};

// The same roses with two more characters: Hauteur separates them like the root's
// test, Poils (not measured on D) like the second test.
inline TableSpecimens TableRosesEtendue() {
    return Table({
        {"Rosa alba", {2.0, 1.0, 10.5, 1}},
        {"Rosa alba", {3.0, 0.8, 12, 2}},
        {"Rosa canina", {4.5, 1.1, 20, 3}},
        {"Rosa canina", {5.0, X, 22, X}},
        {"Rosa gallica", {4.0, 1.5, 30, 7}},
        {"Rosa gallica", {6.5, 2.0, 35.25, 8}},
    });
}
inline const std::vector<std::string> MesuresRosesEtendue = {"Longueur", "Largeur", "Hauteur", "Poils"};

// Longueur <= 3 ? Rosa alba : (Largeur <= 1.1 ? Rosa canina : Rosa gallica)
inline PNoeud ArbreRoses() {
    return NoeudTest(0, 3.0, Feuille("Rosa alba"), NoeudTest(1, 1.1, Feuille("Rosa canina"), Feuille("Rosa gallica")));
}

// Largeur <= 2 ? (Longueur <= 0 ? Rosa arvensis : Rosa alba) : (Longueur <= 5 ? Rosa canina : Rosa gallica)
// B (the second line) is not measured on Largeur: it leaves at the root (couplet 1), so
// neither its Longueur 9 nor its missing Largeur shows below.
inline TableSpecimens TableAbandon() {
    return Table({{"Rosa alba", {1, 1}}, {"Rosa canina", {9, X}}, {"Rosa canina", {5, 4}}, {"Rosa gallica", {6, 5}}});
}
inline PNoeud ArbreAbandon() {
    return NoeudTest(1, 2, NoeudTest(0, 0, Feuille("Rosa arvensis"), Feuille("Rosa alba")),
                     NoeudTest(0, 5, Feuille("Rosa canina"), Feuille("Rosa gallica")));
}

// Longueur <= 4 ? (Longueur <= 2 ? (Largeur <= 1 ? a : b) : c) : (Largeur <= 5 ? d : e)
inline PNoeud ArbreQuatreCouplets() {
    return NoeudTest(0, 4, NoeudTest(0, 2, NoeudTest(1, 1, Feuille("Rosa a"), Feuille("Rosa b")), Feuille("Rosa c")),
                     NoeudTest(1, 5, Feuille("Rosa d"), Feuille("Rosa e")));
}
inline TableSpecimens TableQuatreCouplets() {
    return Table(
        {{"Rosa a", {1, 0.5}}, {"Rosa b", {2, 1.5}}, {"Rosa c", {3, 3}}, {"Rosa d", {5, 4}}, {"Rosa e", {6, 6}}});
}

// Leaves debut to fin, leaf j named espece(j): each test node halves its range of
// character 0 at its middle value, so specimen j with value j on character 0 reaches
// leaf j. Built without recursion, for trees of any size.
template <class NomEspece>
PNoeud ArbreEquilibre(int debut, int fin, NomEspece espece) {
    PNoeud racine;
    std::vector<std::pair<std::pair<int, int>, PNoeud*>> pile{{{debut, fin}, &racine}};
    while (!pile.empty()) {
        const auto [intervalle, place] = pile.back();
        pile.pop_back();
        const auto [a, b] = intervalle;
        if (a == b) {
            *place = Feuille(espece(a));
            continue;
        }
        const int milieu = a + (b - a) / 2;
        *place = NoeudTest(0, milieu, nullptr, nullptr);
        pile.push_back({{a, milieu}, &(*place)->Gauche});
        pile.push_back({{milieu + 1, b}, &(*place)->Droite});
    }
    return racine;
}

// A chain of n test nodes, the shape of the deepest trees the builders make. Specimen j:
// Longueur j, Largeur j / 2. Node j (depth j) tests Longueur <= j: specimen j goes left
// to the leaf "sp j", the others go right to node j + 1. Largeur qualifies at every node
// on its first threshold, which keeps the equivalents cheap.
inline TableSpecimens TableChaine(int n) {
    TableSpecimens t;
    for (int j = 0; j <= n; ++j) t.Ajouter("sp " + std::to_string(j), {double(j), j / 2.0}, j + 2);
    return t;
}
inline PNoeud ArbreChaine(int n) {
    PNoeud suite = Feuille("sp " + std::to_string(n));
    for (int j = n - 1; j >= 0; --j) suite = NoeudTest(0, j, Feuille("sp " + std::to_string(j)), std::move(suite));
    return suite;
}

using morvane::essai::MessageDe;

}  // namespace morvane::render::essai
