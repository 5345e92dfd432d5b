// The interval display.
#include "app/intervalle.h"

#include "text/erreurs.h"
#include "text/nombre.h"

namespace morvane::app {

std::optional<std::string> TexteIntervalle(const dataset::Dataset& ds, int caractere, int espece,
                                           std::string_view separateur) {
    if (caractere < 0 || espece < 0) return std::nullopt;
    const auto s = static_cast<std::size_t>(espece);
    const auto i = static_cast<std::size_t>(caractere);
    if (s >= ds.min_.size() || s >= ds.max_.size() || i >= ds.min_[s].size() || i >= ds.max_[s].size())
        throw ErreurHorsLimites();
    return "[" + text::TexteNombre(ds.min_[s][i], separateur) + " ; " + text::TexteNombre(ds.max_[s][i], separateur) +
           "]";
}

}  // namespace morvane::app
