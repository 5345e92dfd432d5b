// Specimen lists and bounds-checked access to a specimen's values.
#include "dataset/specimen.h"

#include "commun/erreurs.h"

namespace morvane::dataset {

ListeSpecimens Liste(std::span<const TSpecimen> specimens) {
    ListeSpecimens l;
    l.reserve(specimens.size());
    for (const TSpecimen& s : specimens) l.push_back(&s);
    return l;
}

double Valeur(const TSpecimen& s, std::int32_t idx) {
    if (idx < 0 || static_cast<std::size_t>(idx) >= s.caracteres.size()) throw ErreurHorsLimites();
    return s.caracteres[static_cast<std::size_t>(idx)];
}

}  // namespace morvane::dataset
