// CART and C4.5 share this recursive builder. It makes the leaves and the test nodes and
// places the specimens without a value; the split search gives each node's test.
#pragma once

#include <cstdint>

#include "dataset/specimen.h"
#include "tree/construction.h"
#include "tree/detail/regles.h"
#include "tree/noeud.h"

namespace morvane::tree::detail {

// Construire builds a new tree for the list under the criterion and rules given.
template <class Critere>
PNoeud Construire(const dataset::ListeSpecimens& Specimens, std::int32_t ProfMax, const Regles& regles,
                  const OptionsConstruction& options);

}  // namespace morvane::tree::detail
