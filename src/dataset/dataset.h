// The dataset: every list that one imported CSV file fills.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dataset/specimen.h"

namespace morvane::dataset {

struct Dataset {
    std::vector<TSpecimen> specimens;             // one record per data line, file order
    std::vector<std::string> mesures;             // character names (header fields 3, 4, …)
    std::vector<std::string> SpeciesList;         // distinct labels ignoring case, first spelling kept
    std::vector<std::vector<double>> min_, max_;  // [species][character] observed range
    std::vector<std::string> csv;                 // the lines of the file last read
    std::vector<std::string> Columns;             // the header's fields
    std::vector<std::string> temp;                // the fields of the line last split
    std::vector<std::int32_t> CaracteresOK;       // usable characters, ascending
    std::vector<double> minecarts;                // minimal gap of every character
};

}  // namespace morvane::dataset
