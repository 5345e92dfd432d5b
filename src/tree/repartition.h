// Where the build placed every specimen: the builder's own partition, replayed from a built tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "dataset/specimen.h"
#include "tree/noeud.h"
#include "tree/regles_construction.h"

namespace morvane::tree {

enum class Cote { Gauche, Droite };

// One node of the tree and the specimens that reached it in the build.
struct NoeudReparti {
    const TNoeud* noeud = nullptr;
    std::int32_t profondeur = 0;            // test nodes above it: 0 for the root
    std::int32_t parent = -1;               // index in Repartition::noeuds, -1 for the root
    std::int32_t gauche = -1, droite = -1;  // test node: its children's indices (-1 for a missing child)
    // Its specimens are Repartition::specimens[debut, fin).
    std::size_t debut = 0, fin = 0;
    // Those with no known value at all (HasCaractereConnu false). On a leaf they stand last.
    std::size_t sansValeur = 0;
    // Test node: those with some known value but none for the tested character, and the
    // side the builder's rules give them (purer side, Gauche on a tie); then the side
    // given to those with no known value at all (smaller side after that, Gauche on a tie).
    // Both sides are decided even when nobody is to be placed, so that any specimen can
    // be led down the tree (FeuilleDe).
    std::size_t inconnus = 0;
    Cote coteInconnus = Cote::Gauche;
    Cote coteSansValeur = Cote::Gauche;
};

struct Repartition {
    // Pre-order, left child first: the root at 0, the test nodes in the order of the
    // botanical key's couplets. A node's subtree is the run of nodes that follows it.
    std::vector<NoeudReparti> noeuds;
    // Leaf after leaf in the order of `noeuds`, so that every node's range covers its
    // leaves' ranges. Within a leaf, the list the builder named it from: its specimens
    // with a known value in the order they reached it, then those with none, so that
    // EspeceMajoritaire of a leaf's range is the leaf's Espece.
    dataset::ListeSpecimens specimens;
};

// Replays the build of `racine` over `Specimens` (the list the tree was built from) by the
// rules of `methode`: CART sends the specimens lacking the tested value to the side of lower
// Gini impurity, C4.5 to the side of lower entropy. It does not recurse, so it goes as deep
// as the tree goes. It scores the sides as Gini or Entropie score the lists in the builder's
// order, to the last bit, so that ties fall as they fell in the build. A specimen sent
// towards a missing child is dropped. It throws ErreurHorsLimites when a specimen has no
// value at a tested character, as the build itself would have thrown. `visiter`, when
// given, is called on each node as it is reached (with its index and the list that the
// build handed it, in the builder's order), before its children.
using VisiteurRepartition = std::function<void(std::size_t, const dataset::ListeSpecimens&)>;
Repartition Repartir(const TNoeud* racine, const dataset::ListeSpecimens& Specimens, Methode methode,
                     const VisiteurRepartition& visiter = {});

// The same by the rules of a key: with a tolerance, each test node sends every specimen
// with its species (CotesParEspece), as the tolerant builder does.
Repartition Repartir(const TNoeud* racine, const dataset::ListeSpecimens& Specimens, const ReglesConstruction& regles,
                     const VisiteurRepartition& visiter = {});

// The specimens of node i, in the order described above for a leaf.
std::span<const dataset::TSpecimen* const> SpecimensDe(const Repartition& r, std::size_t i);

// The index of the leaf that a specimen with these values reaches by the build's rules,
// or -1 when it is led towards a missing child (or the tree is empty). Throws
// ErreurHorsLimites when a tested character is past the end of `caracteres`.
std::int32_t FeuilleDe(const Repartition& r, std::span<const double> caracteres);

}  // namespace morvane::tree
