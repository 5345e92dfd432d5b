// The build of a key by its rules: each method's builder with the arguments it takes.
#include "tree/regles_construction.h"

#include "commun/erreurs.h"
#include "tree/c45.h"
#include "tree/cart.h"
#include "tree/tolerance.h"

namespace morvane::tree {

PNoeud ConstruireArbre(const dataset::ListeSpecimens& specimens, const ReglesConstruction& regles,
                       const OptionsConstruction& options) {
    if (!(regles.tolerance >= 0 && regles.tolerance < ToleranceMaximale)) throw Erreur(MessageToleranceHorsLimites);
    if (regles.tolerance > 0) return ConstruireArbreTolerant(specimens, regles, options);
    // The exact builders take the gaps as they are; a factor of 1 leaves them untouched.
    std::vector<double> ecarts;
    if (regles.facteurEcarts != 1)
        for (const double e : regles.ecarts) ecarts.push_back(e * regles.facteurEcarts);
    const std::vector<double>& gaps = regles.facteurEcarts != 1 ? ecarts : regles.ecarts;
    if (regles.methode == Methode::CART)
        return ConstruireArbreCART(specimens, regles.profondeurMaximale, regles.regrouperEspeces, regles.caracteresOK,
                                   gaps, options);
    return ConstruireArbreC45(specimens, regles.profondeurMaximale, regles.regrouperEspeces, gaps, regles.nombreNoms,
                              options);
}

}  // namespace morvane::tree
