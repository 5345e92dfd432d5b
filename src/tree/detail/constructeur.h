// The recursive builder that CART and C4.5 share: leaves, test nodes, the placement of
// specimens without a value; the test of each node comes from the split search.
#pragma once

#include <cstdint>

#include "dataset/specimen.h"
#include "tree/construction.h"
#include "tree/detail/regles.h"
#include "tree/noeud.h"

namespace morvane::tree::detail {

// A new tree for the list under the criterion and rules given.
template <class Critere>
PNoeud Construire(const dataset::ListeSpecimens& Specimens, std::int32_t ProfMax, const Regles& regles,
                  const OptionsConstruction& options);

}  // namespace morvane::tree::detail
