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
inline std::vector<TSpecimen> TableRoses() {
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
inline std::vector<TSpecimen> TableRosesEtendue() {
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
inline std::vector<TSpecimen> TableAbandon() {
    return Table({{"Rosa alba", {1, 1}}, {"Rosa canina", {9, X}}, {"Rosa canina", {5, 4}}, {"Rosa gallica", {6, 5}}});
}
inline PNoeud ArbreAbandon() {
    return NoeudTest(1, 2, NoeudTest(0, 0, Feuille("Rosa arvensis"), Feuille("Rosa alba")),
                     NoeudTest(0, 5, Feuille("Rosa canina"), Feuille("Rosa gallica")));
}

using morvane::essai::MessageDe;

}  // namespace morvane::render::essai
