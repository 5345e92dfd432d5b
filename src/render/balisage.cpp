// Escaping for markup, and the width of a text for laying out boxes.
#include "render/balisage.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace morvane::render {

namespace {

// A code point that a document may not hold, even as a character reference.
bool Interdit(UChar32 c) {
    if (c < 0x20) return c != 0x09 && c != 0x0A && c != 0x0D;
    if (c >= 0x7F && c <= 0x9F) return true;
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// Calls f on each code point, U+FFFD for each ill-formed sequence.
template <class F>
void ChaqueCaractere(std::string_view utf8, F f) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const auto n = static_cast<std::int64_t>(utf8.size());
    std::int64_t i = 0;
    while (i < n) {
        // U8_NEXT reads int32 offsets: a window of 4 bytes holds any code point.
        const std::int32_t fenetre = static_cast<std::int32_t>(std::min<std::int64_t>(4, n - i));
        std::int32_t k = 0;
        UChar32 c;
        U8_NEXT(s + i, k, fenetre, c);
        f(c < 0 ? 0xFFFD : c, utf8.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(k)), c < 0);
        i += k;
    }
}

}  // namespace

std::string Echapper(std::string_view utf8) {
    std::string sortie;
    sortie.reserve(utf8.size() + utf8.size() / 8);
    ChaqueCaractere(utf8, [&](UChar32 c, std::string_view octets, bool invalide) {
        switch (c) {
            case '&': sortie += "&amp;"; return;
            case '<': sortie += "&lt;"; return;
            case '>': sortie += "&gt;"; return;
            case '"': sortie += "&quot;"; return;
            case '\'': sortie += "&#39;"; return;
            default: break;
        }
        if (invalide || Interdit(c))
            sortie += "\xEF\xBF\xBD";
        else
            sortie += octets;
    });
    return sortie;
}

double LargeurTexte(std::string_view utf8) {
    double largeur = 0;
    ChaqueCaractere(utf8, [&](UChar32 c, std::string_view, bool) {
        const auto categorie = u_charType(c);
        if (categorie == U_NON_SPACING_MARK || categorie == U_ENCLOSING_MARK || categorie == U_FORMAT_CHAR ||
            categorie == U_CONTROL_CHAR)
            return;
        const auto largeurEstAsiatique = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
        largeur += largeurEstAsiatique == U_EA_WIDE || largeurEstAsiatique == U_EA_FULLWIDTH ? 2 : 1;
    });
    return largeur;
}

}  // namespace morvane::render
