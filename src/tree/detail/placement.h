// Where a test node sends the specimens that its test cannot place.
#pragma once

namespace morvane::tree::detail {

// Once a node's test has split its specimens with a known value into G and D: those lacking
// the tested value (Inc) join the purer side, G on equal impurity; then those with no known
// value at all (InconnusTotal) join the smaller side, counted after that, G on equal sizes.
// Appending keeps each list's order. `impurete` is the method's own: Gini for CART, entropy
// for C4.5.
template <class L, class Impurete>
void PlacerLesNonMesures(L& G, L& D, const L& Inc, const L& InconnusTotal, Impurete&& impurete) {
    L& plusPur = impurete(G) > impurete(D) ? D : G;
    plusPur.insert(plusPur.end(), Inc.begin(), Inc.end());
    L& plusPetit = G.size() > D.size() ? D : G;
    plusPetit.insert(plusPetit.end(), InconnusTotal.begin(), InconnusTotal.end());
}

}  // namespace morvane::tree::detail
