// How a key is built: the builders' rules, one record read by every command that builds a key,
// replays its build, explains it or validates it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dataset/specimen.h"
#include "tree/construction.h"
#include "tree/noeud.h"

namespace morvane::tree {

// CART chooses its tests by the weighted Gini impurity of the two sides, C4.5 by the gain
// ratio. Each method also sends the specimens that lack the tested value by its own measure.
enum class Methode { CART, C45 };

// The depth budget of every key that the program builds.
inline constexpr std::int32_t ProfondeurMaximale = 1000;

struct ReglesConstruction {
    Methode methode = Methode::CART;
    // When it is set, no species may have specimens with known values on both sides of a
    // couplet ("Les espèces ne doivent apparaître que dans un endroit de la clé").
    bool regrouperEspeces = true;
    std::int32_t profondeurMaximale = ProfondeurMaximale;
    // The minimal gap of each character. A command that builds from a table takes the
    // table's gaps at the time of the build, so that editing them later changes no kept key.
    std::vector<double> ecarts;
    // CART tries these characters at every node, in this order.
    std::vector<std::int32_t> caracteresOK;
    // C4.5 tries, at each node, the characters below this count that every species of the
    // node has a known value for.
    std::size_t nombreNoms = 0;
    // The share of a species' specimens at a couplet that may lie beyond its threshold as
    // exceptional specimens, from 0 (the exact key) up to one half, excluded. Above 0 each
    // species stays in one place of the key whatever regrouperEspeces says, except for
    // those exceptional specimens.
    double tolerance = 0;
    // Every minimal gap is multiplied by this factor when the key is built (1: the gaps as
    // they are).
    double facteurEcarts = 1;
};

// The message of a tolerance outside [0, 50 %).
inline constexpr const char* MessageToleranceHorsLimites =
    "La tolérance doit être comprise entre 0 et 50 % (exclu).";

// A new tree of the rules' method over the list; the caller owns it. The options change
// neither the tree nor the error that a build ends with.
PNoeud ConstruireArbre(const dataset::ListeSpecimens& specimens, const ReglesConstruction& regles,
                       const OptionsConstruction& options = {});

}  // namespace morvane::tree
