// The text of the default error report.
#include "app/rapport_erreur.h"

namespace morvane::app {

std::string TexteRapportErreur(std::string_view message) {
    std::string t(message);
    // Any byte of a multi-byte UTF-8 character is above '.', as is the character.
    if (!t.empty() && static_cast<unsigned char>(t.back()) > '.') t += '.';
    return t;
}

}  // namespace morvane::app
