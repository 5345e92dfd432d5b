// The dataset's own pieces: the lines of a text, and the observed ranges past a row's end.
#include "dataset/dataset.h"

#include <limits>
#include <utility>

#include "commun/erreurs.h"

namespace morvane::dataset {

LignesTexte::LignesTexte(std::string texte) : m_texte(std::move(texte)) {
    std::size_t debut = 0;
    const std::size_t n = m_texte.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = m_texte[i];
        if (c == '\r' || c == '\n') {
            m_lignes.emplace_back(debut, i - debut);
            if (c == '\r' && i + 1 < n && m_texte[i + 1] == '\n') ++i;
            debut = i + 1;
        }
    }
    if (debut < n) m_lignes.emplace_back(debut, n - debut);
}

double BorneObservee(const Dataset& ds, std::size_t s, std::size_t j, bool maximum) {
    const auto& lignes = maximum ? ds.max_ : ds.min_;
    if (s >= lignes.size()) throw ErreurHorsLimites();
    if (j < lignes[s].size()) return lignes[s][j];
    if (j >= ds.mesures.size()) throw ErreurHorsLimites();
    return maximum ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
}

}  // namespace morvane::dataset
