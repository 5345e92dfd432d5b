// Where a test node sends the specimens that its test cannot place.
#pragma once

namespace morvane::tree::detail {

// The sides a node gave to the specimens its test could not place.
struct CotesDesNonMesures {
    bool inconnusADroite = false;   // those lacking the tested value went to D
    bool sansValeurADroite = false;  // those with no known value at all went to D
};

// Once a node's test has split its specimens with a known value into G and D: those lacking
// the tested value (Inc) join the purer side, G on equal impurity; then those with no known
// value at all (InconnusTotal) join the smaller side, counted after that, G on equal sizes.
// Appending keeps each list's order. `impurete` is the method's own: Gini for CART, entropy
// for C4.5. Both sides are decided even for empty lists, so that the replay of a build can
// lead any specimen down the tree.
template <class L, class Impurete>
CotesDesNonMesures PlacerLesNonMesures(L& G, L& D, const L& Inc, const L& InconnusTotal, Impurete&& impurete) {
    CotesDesNonMesures cotes;
    cotes.inconnusADroite = impurete(G) > impurete(D);
    L& plusPur = cotes.inconnusADroite ? D : G;
    plusPur.insert(plusPur.end(), Inc.begin(), Inc.end());
    cotes.sansValeurADroite = G.size() > D.size();
    L& plusPetit = cotes.sansValeurADroite ? D : G;
    plusPetit.insert(plusPetit.end(), InconnusTotal.begin(), InconnusTotal.end());
    return cotes;
}

}  // namespace morvane::tree::detail
