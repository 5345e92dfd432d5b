// The tolerant sweep of one character at a node: the best cut of each variant of a key's
// rules (its tolerance and gap factor), read from the node's known values in ascending order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace morvane::tree::detail {

// A known value of one character, with the specimen it belongs to (its place in the list).
struct Entree {
    double valeur;
    std::int32_t specimen;
};
// A node's specimens with a known value of one character, in ascending order of that value.
using Ordre = std::vector<Entree>;

// The best test of one character at a node, for one variant.
struct Meilleur {
    bool trouve = false;
    double score = 0;
    std::size_t exceptions = 0;  // the exceptional specimens of the test, all species together
    double seuil = 0;
};

// The variants that search a node: the distinct tolerances among them, and each one's
// tolerance (an index into them) and gap factor.
struct VariantesDuNoeud {
    std::vector<double> tolerances;
    std::vector<std::size_t> tolerance;
    std::vector<double> facteur;
};

// Whether a test of this score and these exceptions beats the best so far, for CART (the
// lower score) or C4.5 (the higher). Among tests of equal score, which part the species
// alike, the one with fewer exceptional specimens wins: where a clean gap separates the
// species, the key cuts there, as the exact key would. Remaining ties keep the first met.
bool Meilleure(bool cart, double score, std::size_t exceptions, const Meilleur& m);

// The best cut of one character for each variant: an ascending sweep over the node's
// known values, each species' count below the cut moved along with its side and its
// exceptions. A species is on Gauche when at least half of its known values lie at or
// below the cut. Only the admissibility of a cut depends on the variant: the species
// with too many exceptions are counted for each tolerance, and the gap is each factor's.
// A node of one tolerance, as every node of a single key, counts them as a single number.
// `locale` gives each specimen's species at the node (from 0, entries' `specimen` indexing
// it), `effectif` each species' specimens there, `total` the node's specimens, `ecart` the
// character's minimal gap before each variant's factor.
std::vector<Meilleur> BalayerTolerant(const Ordre& entrees, const std::vector<std::int32_t>& locale,
                                      const std::vector<std::size_t>& effectif, std::size_t total,
                                      const VariantesDuNoeud& variantes, double ecart, bool cart);

}  // namespace morvane::tree::detail
