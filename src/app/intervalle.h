// "Afficher l'intervalle": the observed range of one character in one species.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dataset/dataset.h"

namespace morvane::app {

// "[min ; max]"; nothing when either selection is -1. Throws ErreurHorsLimites when
// a position lies beyond the range lists.
std::optional<std::string> TexteIntervalle(const dataset::Dataset& ds, int caractere, int espece,
                                           std::string_view separateur);

}  // namespace morvane::app
