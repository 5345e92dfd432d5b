// The interval display.
#include "app/intervalle.h"

#include "commun/erreurs.h"
#include "text/nombre.h"

namespace morvane::app {

// Formats the two observed bounds of a character in a species, the lower then the upper, with the
// caller's decimal separator.
std::optional<std::string> TexteIntervalle(const dataset::Dataset& ds, int caractere, int espece,
                                           std::string_view separateur) {
    // Tested before the casts, which would turn -1 into a huge index.
    if (caractere < 0 || espece < 0) return std::nullopt;
    const auto s = static_cast<std::size_t>(espece);
    const auto i = static_cast<std::size_t>(caractere);
    return "[" + text::TexteNombre(dataset::BorneObservee(ds, s, i, false), separateur) + " ; " +
           text::TexteNombre(dataset::BorneObservee(ds, s, i, true), separateur) + "]";
}

}  // namespace morvane::app
