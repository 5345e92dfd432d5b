// ParseCSVLine: one left-to-right pass; quotes toggle the quoted state wherever
// they stand, and two quotes in a row are one literal quote.
#include "dataset/csv.h"

#include "text/unicode.h"

namespace morvane::dataset {

namespace {

// Without quotes a field is just the trimmed text between separators; reusing the
// list's strings keeps their buffers from one line to the next.
void sansGuillemets(std::string_view Line, std::vector<std::string>& ResultList) {
    std::size_t n = 0;
    const auto ajouter = [&](std::string_view champ) {
        if (n < ResultList.size())
            ResultList[n].assign(text::Trim(champ));
        else
            ResultList.emplace_back(text::Trim(champ));
        ++n;
    };
    std::size_t debut = 0;
    for (std::size_t fin; (fin = Line.find(';', debut)) != std::string_view::npos; debut = fin + 1)
        ajouter(Line.substr(debut, fin - debut));
    const std::string_view dernier = Line.substr(debut);
    if (!dernier.empty() || (!Line.empty() && Line.back() == ';')) ajouter(dernier);
    ResultList.resize(n);
}

}  // namespace

void ParseCSVLine(std::string_view Line, std::vector<std::string>& ResultList) {
    if (Line.find('"') == std::string_view::npos) {
        sansGuillemets(Line, ResultList);
        return;
    }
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
