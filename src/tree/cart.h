// CART induction: splits chosen by the weighted Gini impurity of the two sides.
#pragma once

#include <cstdint>
#include <vector>

#include "tree/construction.h"
#include "tree/noeud.h"
#include "tree/primitives.h"

namespace morvane::tree {

// 1 - sum of squared species shares, terms in the species-count map's walk order.
double Gini(const ListeSpecimens& Specimens);

// The first admissible (character, threshold) of lowest weighted Gini, or
// IndexCaractere = -1 and MeilleurSeuil = 0 when none is admissible.
void MeilleurSplit(const ListeSpecimens& Specimens, std::int32_t& IndexCaractere, double& MeilleurSeuil,
                   bool regrouperEspeces, const std::vector<std::int32_t>& caracteresOK,
                   const std::vector<double>& MinEcarts);

// A new tree for the list; the caller owns it. The options change neither the tree nor
// the error a build ends with.
PNoeud ConstruireArbreCART(const ListeSpecimens& Specimens, std::int32_t ProfMax, bool regrouperEspeces,
                           const std::vector<std::int32_t>& caracteresok, const std::vector<double>& minecarts,
                           const OptionsConstruction& options = {});

}  // namespace morvane::tree
