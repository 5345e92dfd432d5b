// Reading a minimal gap typed by the user: one rule for the thresholds dialog and --gaps.
#pragma once

#include <optional>
#include <string_view>

namespace morvane::app {

// "." and "," both stand for the decimal separator, then number reading
// (corrigeSeparateurDecimal). Nothing when the text is not a number, a number too
// large for a double included: each front end decides what that means (the dialog
// keeps the former gap, the command line stops).
std::optional<double> LireEcart(std::string_view saisie, std::string_view separateur);

}  // namespace morvane::app
