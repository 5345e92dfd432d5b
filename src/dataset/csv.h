// Splitting one CSV line into trimmed fields, with double-quote quoting.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvane::dataset {

// ResultList is emptied, then receives the fields of Line (without its line break).
void ParseCSVLine(std::string_view Line, std::vector<std::string>& ResultList);

}  // namespace morvane::dataset
