// The dataset: every list that one imported CSV file fills.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dataset/specimen.h"
#include "dataset/table_specimens.h"

namespace morvane::dataset {

struct Dataset {
    TableSpecimens specimens;                     // one record per data line, file order
    std::vector<std::string> mesures;             // character names (header fields 3, 4, …)
    std::vector<std::string> SpeciesList;         // distinct labels ignoring case, first spelling kept
    // [species][character] observed range. A row ends at the last character with a
    // value for its species: the characters past its end (up to mesures) have none,
    // that is +inf and -inf. Use BorneObservee rather than indexing.
    std::vector<std::vector<double>> min_, max_;
    // The text of the file being read (lines end at CR LF, LF or CR). Nothing reads
    // it once the import has gone through it, which then releases it.
    std::string csv;
    std::vector<std::string> Columns;             // the header's fields
    std::vector<std::string> temp;                // the fields of the line last split
    std::vector<std::int32_t> CaracteresOK;       // usable characters, ascending
    std::vector<double> minecarts;                // minimal gap of every character
};

// min_[s][j] (or max_ with maximum = true); +inf (-inf) past the row's end for a
// character of mesures. Throws ErreurHorsLimites when s has no row or j is neither
// in the row nor a character of mesures.
double BorneObservee(const Dataset& ds, std::size_t s, std::size_t j, bool maximum);

}  // namespace morvane::dataset
