// The observed ranges past a row's end.
#include "dataset/dataset.h"

#include <limits>

#include "commun/erreurs.h"

namespace morvane::dataset {

// Looks up one bound of a species' range without growing its row; the row is tested before
// mesures, so a stored bound needs no name.
double BorneObservee(const Dataset& ds, std::size_t s, std::size_t j, bool maximum) {
    const auto& lignes = maximum ? ds.max_ : ds.min_;
    if (s >= lignes.size()) throw ErreurHorsLimites();
    if (j < lignes[s].size()) return lignes[s][j];
    if (j >= ds.mesures.size()) throw ErreurHorsLimites();
    // Inverted infinities mark an empty range: a first finite value replaces either bound.
    return maximum ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
}

}  // namespace morvane::dataset
