// A tidy drawing of a tree: one layer per depth, each parent centred over its children,
// no two boxes of a layer closer than a gap, in time linear in the number of nodes.
#pragma once

#include <cstdint>
#include <vector>

namespace morvane::render {

// One node to place. Nodes are numbered from 0; children are in drawing order.
struct NoeudAPlacer {
    std::vector<std::int32_t> enfants;
    double largeur = 0;  // width that no neighbour of the same layer may enter
};

// The horizontal centre of every node of the tree rooted at `racine`, the leftmost
// edge at 0. Neighbours of a layer are at least `ecart` apart, box edge to box edge;
// equal subtrees are drawn alike. Buchheim, Jünger and Leipert's linear-time form of
// Walker's algorithm, with explicit stacks instead of recursion.
std::vector<double> DisposerArbre(const std::vector<NoeudAPlacer>& noeuds, std::int32_t racine, double ecart);

}  // namespace morvane::render
