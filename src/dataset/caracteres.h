// Usable characters and default minimal gaps of a specimen list.
#pragma once

#include <cstdint>
#include <vector>

#include "dataset/specimen.h"

namespace morvane::dataset {

// Characters (of the first specimen's count) on which every species label, compared
// exactly, has a known value; ascending. Throws ErreurHorsLimites on an empty list
// or a specimen shorter than the first.
// nombreNoms bounds the result: an index without a name is never usable.
std::vector<std::int32_t> CaracteresUtilisables(const ListeSpecimens& Specimens, std::size_t nombreNoms);

// One gap per character of the first specimen: median / 15, at least 0.1, rounded
// to three decimals, in extended precision. minecarts is replaced first.
void CalculerMinEcarts(const ListeSpecimens& Specimens, std::vector<double>& minecarts);

}  // namespace morvane::dataset
