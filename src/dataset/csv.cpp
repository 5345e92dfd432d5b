// ParseCSVLine: one left-to-right pass; quotes toggle the quoted state wherever
// they stand, and two quotes in a row are one literal quote.
#include "dataset/csv.h"

#include "text/unicode.h"

namespace morvane::dataset {

void ParseCSVLine(std::string_view Line, std::vector<std::string>& ResultList) {
    ResultList.clear();
    std::string champ;
    bool entreGuillemets = false;
    const std::size_t n = Line.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = Line[i];
        if (c == '"') {
            if (i + 1 < n && Line[i + 1] == '"') {
                champ += '"';
                ++i;
            } else {
                entreGuillemets = !entreGuillemets;
            }
        } else if (c == ';' && !entreGuillemets) {
            ResultList.emplace_back(text::Trim(champ));
            champ.clear();
        } else {
            champ += c;
        }
    }
    if (!champ.empty() || (n > 0 && Line[n - 1] == ';')) ResultList.emplace_back(text::Trim(champ));
}

}  // namespace morvane::dataset
