// CART induction scores its tests by the Gini impurity, and builds its tree with the split
// search and builder of detail/.
#include "tree/cart.h"

#include "tree/detail/constructeur.h"
#include "tree/detail/criteres.h"
#include "tree/detail/recherche.h"

namespace morvane::tree {

namespace {

// MeilleurSplit and ConstruireArbreCART both take their rules from here, so a lone search and a
// whole build follow the same ones. The braces fill the fields by position.
detail::Regles ReglesCART(bool regrouperEspeces, const std::vector<std::int32_t>& caracteres,
                          const std::vector<double>& ecarts) {
    return {regrouperEspeces, ecarts, detail::CaracteresFixes{caracteres}};
}

}  // namespace

// Three specimens of one species and one of another give 1 - 9/16 - 1/16 = 0.375.
double Gini(const ListeSpecimens& Specimens) {
    return detail::GiniDesComptes(detail::ComptesEnOrdre(Specimens), static_cast<double>(Specimens.size()));
}

void MeilleurSplit(const ListeSpecimens& Specimens, std::int32_t& IndexCaractere, double& MeilleurSeuil,
                   bool regrouperEspeces, const std::vector<std::int32_t>& caracteresOK,
                   const std::vector<double>& MinEcarts) {
    // Two species of two specimens each, cut into 1 and 3, score 1/4 * 0 + 3/4 * 4/9 = 1/3; a cut
    // that separates them scores 0 and wins.
    detail::ChercherSplit<detail::CritereGini>(Specimens, ReglesCART(regrouperEspeces, caracteresOK, MinEcarts),
                                               IndexCaractere, MeilleurSeuil);
}

PNoeud ConstruireArbreCART(const ListeSpecimens& Specimens, std::int32_t ProfMax, bool regrouperEspeces,
                           const std::vector<std::int32_t>& caracteresok, const std::vector<double>& minecarts,
                           const OptionsConstruction& options) {
    // The caller's character list serves the whole tree, whereas ConstruireArbreC45 works its
    // characters out per node.
    return detail::Construire<detail::CritereGini>(Specimens, ProfMax,
                                                   ReglesCART(regrouperEspeces, caracteresok, minecarts), options);
}

}  // namespace morvane::tree
