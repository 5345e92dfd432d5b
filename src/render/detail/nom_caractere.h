// The name of a tested character, read from `mesures` with the string list's bounds check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "commun/erreurs.h"

namespace morvane::render::detail {

inline const std::string& NomCaractere(const std::vector<std::string>& mesures, std::int32_t idx) {
    if (idx < 0 || static_cast<std::size_t>(idx) >= mesures.size()) throw ErreurIndexListe(idx);
    return mesures[static_cast<std::size_t>(idx)];
}

}  // namespace morvane::render::detail
