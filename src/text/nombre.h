// Number text and number reading: the one conversion each way between doubles and
// the text a user reads or types, with the decimal separator given by the caller.
#pragma once

#include <cstddef>
#include <cstdint>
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

// The common case of that rule, quick: a short decimal (optional sign, at most 15
// significant digits, at most 22 of them after the separator, nothing else) at the start
// of `texte`, up to its end or the first `arret`. Its value, the one EssayerLireNombre
// gives, and the length read; nothing for anything else.
struct DecimalCourt {
    double valeur;
    std::size_t longueur;
};

// Inline: the import reads most cells of a table with it. When the digits fit a double
// exactly and the power of ten does too, one IEEE division rounds the decimal correctly
// (Clinger), which is what from_chars gives.
inline std::optional<DecimalCourt> LireDecimalCourt(std::string_view t, std::string_view separateur, char arret) {
    constexpr double puissances[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    std::size_t i = 0;
    const std::size_t n = t.size();
    const bool negatif = i < n && t[i] == '-';
    if (i < n && (t[i] == '-' || t[i] == '+')) ++i;
    const std::size_t debut = i;
    std::uint64_t mantisse = 0;
    int significatifs = 0, apres = -1;  // apres: digits after the separator, -1 before it
    for (; i < n && t[i] != arret; ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            // Leading zeros add nothing; 15 digits always stay below 2^53.
            if (mantisse != 0 || c != '0') ++significatifs;
            if (significatifs > 15) return std::nullopt;
            mantisse = mantisse * 10 + static_cast<std::uint64_t>(c - '0');
            if (apres >= 0) ++apres;
        } else if (apres < 0 && !separateur.empty() && c == separateur[0] &&
                   (separateur.size() == 1 || t.compare(i, separateur.size(), separateur) == 0)) {
            apres = 0;
            i += separateur.size() - 1;
        } else {
            return std::nullopt;  // spaces, an exponent or anything else: the full reading decides
        }
    }
    // A lone separator is a mantissa; nothing at all is not. Past 22 decimals the
    // power of ten is no longer exact.
    if (i == debut || apres > 22) return std::nullopt;
    const double valeur = static_cast<double>(mantisse) / puissances[apres < 0 ? 0 : apres];
    return DecimalCourt{negatif ? -valeur : valeur, i};
}

// Same rule; throws ErreurConversion with the text when it is not a number.
double LireNombre(std::string_view texte, std::string_view separateur);

// Whether a text can be the decimal separator: not empty, and nothing that number
// reading or the CSV splitting already gives a meaning (digits, signs, "e", "E",
// spaces, ";", the double quote), so that no number changes silently.
bool SeparateurDecimalValide(std::string_view separateur);

// A gap typed in the thresholds dialog: "." and "," both stand for the separator.
double corrigeSeparateurDecimal(std::string_view s, std::string_view separateur);

}  // namespace morvane::text
