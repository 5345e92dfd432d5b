// The build of a key by its rules: each method's builder with the arguments it takes.
#include "tree/regles_construction.h"

#include "tree/c45.h"
#include "tree/cart.h"

namespace morvane::tree {

PNoeud ConstruireArbre(const dataset::ListeSpecimens& specimens, const ReglesConstruction& regles,
                       const OptionsConstruction& options) {
    if (regles.methode == Methode::CART)
        return ConstruireArbreCART(specimens, regles.profondeurMaximale, regles.regrouperEspeces, regles.caracteresOK,
                                   regles.ecarts, options);
    return ConstruireArbreC45(specimens, regles.profondeurMaximale, regles.regrouperEspeces, regles.ecarts,
                              regles.nombreNoms, options);
}

}  // namespace morvane::tree
