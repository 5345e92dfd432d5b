// The dataset: every list that one imported CSV file fills.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dataset/specimen.h"

namespace morvane::dataset {

// The lines of a text without copying them: one buffer and the bounds of each line.
class LignesTexte {
public:
    LignesTexte() = default;
    explicit LignesTexte(std::string texte);  // CR LF, LF and CR end lines

    std::size_t size() const { return m_lignes.size(); }
    bool empty() const { return m_lignes.empty(); }
    std::string_view operator[](std::size_t i) const {
        return std::string_view(m_texte).substr(m_lignes[i].first, m_lignes[i].second);
    }
    void clear() {
        m_texte = std::string();
        m_lignes = {};
    }

private:
    std::string m_texte;
    std::vector<std::pair<std::size_t, std::size_t>> m_lignes;  // start and length in m_texte
};

struct Dataset {
    std::vector<TSpecimen> specimens;             // one record per data line, file order
    std::vector<std::string> mesures;             // character names (header fields 3, 4, …)
    std::vector<std::string> SpeciesList;         // distinct labels ignoring case, first spelling kept
    // [species][character] observed range. A row ends at the last character with a
    // value for its species: the characters past its end (up to mesures) have none,
    // that is +inf and -inf. Use BorneObservee rather than indexing.
    std::vector<std::vector<double>> min_, max_;
    LignesTexte csv;                              // the lines of the file last read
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
