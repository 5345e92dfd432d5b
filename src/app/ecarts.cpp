// Reading a minimal gap typed by the user.
#include "app/ecarts.h"

#include "commun/erreurs.h"
#include "text/nombre.h"

namespace morvane::app {

std::optional<double> LireEcart(std::string_view saisie, std::string_view separateur) {
    try {
        return text::corrigeSeparateurDecimal(saisie, separateur);
    } catch (const ErreurConversion&) {
        return std::nullopt;
    }
}

}  // namespace morvane::app
