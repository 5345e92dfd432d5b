// The tree as the pictures draw it: one vertex per node, each edge labelled as its key line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/couplets.h"

namespace morvane::render::detail {

struct Sommet {
    enum class Genre { Test, Feuille, Absent };
    Genre genre = Genre::Test;
    std::int32_t couplet = 0;       // Test: its couplet number
    std::string caractere, seuil;   // Test: the character's name, the threshold's number text
    std::string espece;             // Feuille
    std::int32_t profondeur = 0;
    std::vector<std::int32_t> enfants;                 // indices, in drawing order
    // The edge from the parent: that side's range and equivalent characters, as the key
    // writes them ("[a ; b]", "name dans [a, b]"; "a–b(–c)", "name a–b(–c)" in a tolerant key).
    std::string intervalle;
    std::vector<std::string> equivalents;
};

// Vertex 0 is the root; none for a null tree. Every vertex comes after its parent.
std::vector<Sommet> GrapheCle(const CleAExporter& cle);

}  // namespace morvane::render::detail
