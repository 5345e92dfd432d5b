// Number text and number reading: the one conversion each way between doubles and
// the text a user reads or types, with the decimal separator given by the caller.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morvane::text {

// 15 significant digits (ties to even), positional for 1e-4 <= |v| < 1e15,
// scientific ("1E-5", "1E15") otherwise; "INF", "-INF"; -0 is "0".
std::string TexteNombre(double v, std::string_view separateur);

// Spaces, optional sign, a mantissa of digits with at most one separator (a lone
// separator reads as 0), an optional exponent (digits optional), spaces.
// Nothing when the text does not follow that rule or when its nearest double is
// infinite (too large for a double); a number too small reads as 0.
std::optional<double> EssayerLireNombre(std::string_view texte, std::string_view separateur);

// Same rule; throws ErreurConversion with the text when it is not a number.
double LireNombre(std::string_view texte, std::string_view separateur);

// Whether a text can be the decimal separator: not empty, and nothing that number
// reading or the CSV splitting already gives a meaning (digits, signs, "e", "E",
// spaces, ";", the double quote), so that no number changes silently.
bool SeparateurDecimalValide(std::string_view separateur);

// A gap typed in the thresholds dialog: "." and "," both stand for the separator.
double corrigeSeparateurDecimal(std::string_view s, std::string_view separateur);

}  // namespace morvane::text
