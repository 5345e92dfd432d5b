// Small specimen tables written out in a test, with the ids an import gives them.
#pragma once

#include <cstdint>
#include <vector>

#include "dataset/table_specimens.h"

namespace morvane::essai {

inline constexpr double X = -1;  // a value not measured, to keep the tables readable

struct Ligne {
    const char* espece;
    std::vector<double> valeurs;
};

// Specimens numbered as file lines (the first data line is line 2).
inline dataset::TableSpecimens Table(const std::vector<Ligne>& lignes) {
    dataset::TableSpecimens t;
    std::int32_t id = 2;
    for (const auto& [espece, valeurs] : lignes) t.Ajouter(espece, valeurs, id++);
    return t;
}

}  // namespace morvane::essai
