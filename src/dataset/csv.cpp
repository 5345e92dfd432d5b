// ParseCSVLine: one left-to-right pass; quotes toggle the quoted state wherever
// they stand, and two quotes in a row are one literal quote.
#include "dataset/csv.h"

#include "text/unicode.h"

namespace morvane::dataset {

void DecouperLigneCSV(std::string_view Line, std::vector<std::string_view>& champs, std::string& stockage) {
    champs.clear();
    if (Line.find('"') == std::string_view::npos) {
        // Without quotes a field is just the trimmed text between separators.
        std::size_t debut = 0;
        for (std::size_t fin; (fin = Line.find(';', debut)) != std::string_view::npos; debut = fin + 1)
            champs.push_back(text::Trim(Line.substr(debut, fin - debut)));
        const std::string_view dernier = Line.substr(debut);
        if (!dernier.empty() || (!Line.empty() && Line.back() == ';')) champs.push_back(text::Trim(dernier));
        return;
    }
    // The fields never hold more characters than the line: with that much room the
    // buffer never moves, so the views taken along the way stay valid.
    stockage.clear();
    stockage.reserve(Line.size());
    std::size_t debutChamp = 0;
    const auto finirChamp = [&] {
        champs.push_back(text::Trim(std::string_view(stockage).substr(debutChamp)));
        debutChamp = stockage.size();
    };
    bool entreGuillemets = false;
    const std::size_t n = Line.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = Line[i];
        if (c == '"') {
            if (i + 1 < n && Line[i + 1] == '"') {
                stockage += '"';
                ++i;
            } else {
                entreGuillemets = !entreGuillemets;
            }
        } else if (c == ';' && !entreGuillemets) {
            finirChamp();
        } else {
            stockage += c;
        }
    }
    if (stockage.size() > debutChamp || (n > 0 && Line[n - 1] == ';')) finirChamp();
}

void ParseCSVLine(std::string_view Line, std::vector<std::string>& ResultList) {
    std::vector<std::string_view> champs;
    std::string stockage;
    DecouperLigneCSV(Line, champs, stockage);
    // Reusing the list's strings keeps their buffers from one call to the next.
    ResultList.resize(champs.size());
    for (std::size_t i = 0; i < champs.size(); ++i) ResultList[i].assign(champs[i]);
}

}  // namespace morvane::dataset
