// UTF-8 decoding with replacement, trimming, and case-insensitive label keys (ICU).
#include "text/unicode.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvane::text {

namespace {

// Appends the UTF-8 of code point c (a valid scalar value or U+FFFD).
void ajouterCodePoint(std::string& sortie, UChar32 c) {
    char buf[U8_MAX_LENGTH];
    int32_t n = 0;
    UBool erreur = false;
    U8_APPEND(buf, n, U8_MAX_LENGTH, c, erreur);
    (void)erreur;  // c is always encodable
    sortie.append(buf, static_cast<std::size_t>(n));
}

// Valid UTF-8 up to the first U+0000; each ill-formed subsequence becomes U+FFFD.
std::string depuisUtf8(std::string_view octets) {
    std::string sortie;
    sortie.reserve(octets.size());
    const auto* s = reinterpret_cast<const uint8_t*>(octets.data());
    const int64_t longueur = static_cast<int64_t>(octets.size());
    int64_t i = 0;
    while (i < longueur) {
        // ASCII runs are by far the common case: copy them without decoding.
        int64_t j = i;
        while (j < longueur && s[j] < 0x80 && s[j] != 0) ++j;
        sortie.append(octets.data() + i, static_cast<std::size_t>(j - i));
        i = j;
        if (i >= longueur || s[i] == 0) break;
        const int64_t debut = i;
        UChar32 c = 0;
        // U8_NEXT works on int32 lengths; a window of 4 bytes is enough for one code point.
        const int32_t fenetre = static_cast<int32_t>(std::min<int64_t>(4, longueur - i));
        int32_t k = 0;
        U8_NEXT(s + debut, k, fenetre, c);
        i = debut + k;
        ajouterCodePoint(sortie, c < 0 ? 0xFFFD : c);
    }
    return sortie;
}

std::string depuisUtf16(std::string_view octets, bool petitBoutiste) {
    std::string sortie;
    sortie.reserve(octets.size());
    const std::size_t n = octets.size() / 2;
    auto unite = [&](std::size_t k) -> char16_t {
        const auto a = static_cast<uint8_t>(octets[2 * k]);
        const auto b = static_cast<uint8_t>(octets[2 * k + 1]);
        return petitBoutiste ? static_cast<char16_t>(a | (b << 8)) : static_cast<char16_t>((a << 8) | b);
    };
    std::size_t k = 0;
    while (k < n) {
        UChar32 c = unite(k++);
        if (c == 0) return sortie;
        if (U16_IS_LEAD(c) && k < n && U16_IS_TRAIL(unite(k))) {
            c = U16_GET_SUPPLEMENTARY(c, unite(k));
            ++k;
        } else if (U16_IS_SURROGATE(c)) {
            c = 0xFFFD;
        }
        ajouterCodePoint(sortie, c);
    }
    if (octets.size() % 2 != 0) ajouterCodePoint(sortie, 0xFFFD);  // a dangling byte
    return sortie;
}

}  // namespace

std::string DecoderFichierTexte(std::string_view octets) {
    if (octets.starts_with("\xEF\xBB\xBF")) return depuisUtf8(octets.substr(3));
    if (octets.starts_with("\xFF\xFE")) return depuisUtf16(octets.substr(2), true);
    if (octets.starts_with("\xFE\xFF")) return depuisUtf16(octets.substr(2), false);
    return depuisUtf8(octets);
}

namespace {

// How many of the bytes are valid UTF-8 before the first ill-formed sequence or U+0000.
int64_t longueurUtf8Valide(const uint8_t* s, int64_t n) {
    int64_t i = 0;
    while (i < n) {
#if defined(__SSE2__)
        // Sixteen bytes at a time while they are ASCII without a NUL.
        for (const __m128i zero = _mm_setzero_si128(); i + 16 <= n; i += 16) {
            const __m128i bloc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            if ((_mm_movemask_epi8(bloc) | _mm_movemask_epi8(_mm_cmpeq_epi8(bloc, zero))) != 0) break;
        }
#endif
        // Eight bytes at a time while they are ASCII without a NUL.
        constexpr uint64_t hauts = 0x8080808080808080u, uns = 0x0101010101010101u;
        for (uint64_t mot; i + 8 <= n; i += 8) {
            std::memcpy(&mot, s + i, 8);
            if (((mot | ((mot - uns) & ~mot)) & hauts) != 0) break;
        }
        if (i >= n) break;
        if (s[i] == 0) return i;
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        UChar32 c = 0;
        const int32_t fenetre = static_cast<int32_t>(std::min<int64_t>(4, n - i));
        int32_t k = 0;
        U8_NEXT(s + i, k, fenetre, c);
        if (c < 0) return i;
        i += k;
    }
    return n;
}

}  // namespace

std::string DecoderFichierTexte(std::string&& octets) {
    const std::string_view vue(octets);
    if (vue.starts_with("\xFF\xFE") || vue.starts_with("\xFE\xFF")) return DecoderFichierTexte(vue);
    // Most files are valid UTF-8 already: the buffer is handed back, less its byte-order
    // mark and whatever follows a NUL, rather than copied.
    const std::size_t bom = vue.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    const auto* s = reinterpret_cast<const uint8_t*>(octets.data()) + bom;
    const int64_t n = static_cast<int64_t>(octets.size() - bom);
    const int64_t valides = longueurUtf8Valide(s, n);
    if (valides < n && s[valides] != 0) return DecoderFichierTexte(vue);
    octets.resize(bom + static_cast<std::size_t>(valides));
    octets.erase(0, bom);
    return std::move(octets);
}

std::string_view Trim(std::string_view s) {
    std::size_t debut = 0, fin = s.size();
    while (debut < fin && static_cast<unsigned char>(s[debut]) <= 0x20) ++debut;
    while (fin > debut && static_cast<unsigned char>(s[fin - 1]) <= 0x20) --fin;
    return s.substr(debut, fin - debut);
}

std::string CleSansCasse(std::string_view utf8, const Regional& regional) {
    const bool turcique = regional.langue == "tr" || regional.langue == "az";
    const uint32_t options = turcique ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT;
    std::string cle;
    // Plain ASCII folds to ASCII lower case everywhere but for the Turkic I.
    if (!turcique && std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        cle.assign(utf8);
        for (char& c : cle)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return cle;
    }
    cle.reserve(utf8.size());
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    const int32_t n = static_cast<int32_t>(utf8.size());
    int32_t i = 0;
    while (i < n) {
        UChar32 c = 0;
        U8_NEXT(s, i, n, c);
        ajouterCodePoint(cle, c < 0 ? 0xFFFD : u_foldCase(c, options));
    }
    return cle;
}

bool EgauxSansCasse(std::string_view a, std::string_view b, const Regional& regional) {
    return CleSansCasse(a, regional) == CleSansCasse(b, regional);
}

std::u16string VersUtf16(std::string_view utf8) {
    std::u16string r;
    r.reserve(utf8.size());
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    const int32_t n = static_cast<int32_t>(utf8.size());
    int32_t i = 0;
    while (i < n) {
        UChar32 c = 0;
        U8_NEXT(s, i, n, c);
        if (c < 0) c = 0xFFFD;
        if (c <= 0xFFFF) {
            r += static_cast<char16_t>(c);
        } else {
            r += static_cast<char16_t>(U16_LEAD(c));
            r += static_cast<char16_t>(U16_TRAIL(c));
        }
    }
    return r;
}

std::size_t CompterCaracteresIllisibles(std::string_view utf8) {
    constexpr std::string_view remplacement = "\xEF\xBF\xBD";
    std::size_t n = 0;
    for (std::size_t p = utf8.find(remplacement); p != std::string_view::npos; p = utf8.find(remplacement, p + 3)) ++n;
    return n;
}

}  // namespace morvane::text
