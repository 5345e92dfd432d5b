// Splitting one CSV line into trimmed fields, with double-quote quoting.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvane::dataset {

// ResultList is emptied, then receives the fields of Line (without its line break).
void ParseCSVLine(std::string_view Line, std::vector<std::string>& ResultList);

// The same fields as views, without a copy for a line that has no quote: they point
// into Line, or into `stockage` for a line with quotes (valid until its next use).
void DecouperLigneCSV(std::string_view Line, std::vector<std::string_view>& champs, std::string& stockage);

}  // namespace morvane::dataset
