// A split search follows the rules of its build, and answers with a test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

namespace morvane::tree::detail {

// A test cuts a character at a threshold. IndexCaractere is -1 and Seuil 0 when no test is
// admissible.
struct SplitCandidate {
    std::int32_t IndexCaractere = -1;
    double Seuil = 0;
    std::int32_t rang = -1;  // It is the threshold's rank among the character's distinct values.
    // While the search runs, this is the first entry of the threshold's group in the
    // character's order at the node, and the threshold is its value. The search reads that
    // value once it has its test, not at each better test, because the value sits in a
    // record scattered over the table.
    std::int32_t debutDuGroupe = -1;
};

// CART tries the same list of characters at every node, in the list's order ...
struct CaracteresFixes {
    std::span<const std::int32_t> liste;
};
// ... and C4.5 tries, in ascending order, those below nombreNoms for which every species
// of the node's specimens has a known value.
struct CaracteresUtilisablesDuNoeud {
    std::size_t nombreNoms = 0;
};

struct Regles {
    bool regrouperEspeces = false;   // No species may have known values on both sides.
    std::span<const double> ecarts;  // Each character has its minimal gap here.
    std::variant<CaracteresFixes, CaracteresUtilisablesDuNoeud> caracteres;
};

}  // namespace morvane::tree::detail
