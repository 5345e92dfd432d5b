// Fuzz target: number reading against an independent reading of the same rule, and
// number text read back to the same text.
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <optional>
#include <string>
#include <string_view>

#include "commun/erreurs.h"
#include "text/nombre.h"

namespace {

using morvane::text::EssayerLireNombre;
using morvane::text::TexteNombre;

[[noreturn]] void echec(const char* quoi, std::string_view texte) {
    std::fprintf(stderr, "fuzz_nombres: %s: [%.*s]\n", quoi, static_cast<int>(texte.size()), texte.data());
    std::abort();
}

bool chiffre(char c) { return c >= '0' && c <= '9'; }

// The reading rule written out again: spaces, sign, mantissa with at most one
// separator, optional exponent, spaces. Returns the C-locale text for strtod, or
// nothing when the text does not follow the rule.
std::optional<std::string> selonLaRegle(std::string_view t, std::string_view sep) {
    std::size_t i = 0, fin = t.size();
    while (i < fin && t[i] == ' ') ++i;
    while (fin > i && t[fin - 1] == ' ') --fin;
    std::string c;
    if (i < fin && (t[i] == '+' || t[i] == '-')) c += t[i++];
    std::string mantisse;
    bool separateur = false;
    while (i < fin) {
        if (chiffre(t[i])) {
            mantisse += t[i++];
        } else if (!separateur && t.substr(i, sep.size()) == sep) {
            mantisse += '.';
            separateur = true;
            i += sep.size();
        } else {
            break;
        }
    }
    if (mantisse.empty()) return std::nullopt;
    c += '0' + mantisse;  // ".5" and "." read by strtod this way
    if (c.back() == '.') c += '0';
    if (i < fin && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        std::string exposant = "e";
        if (i < fin && (t[i] == '+' || t[i] == '-')) exposant += t[i++];
        const std::size_t debut = i;
        while (i < fin && chiffre(t[i])) ++i;
        if (i > debut) c += exposant + std::string(t.substr(debut, i - debut));
    }
    if (i != fin) return std::nullopt;
    return c;
}

double strtodC(const std::string& s) {
    static const locale_t localeC = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(s.c_str(), nullptr, localeC);
}

// what() stops at a NUL byte of the text.
std::string messageAttendu(const std::string& texte) {
    return std::string(("'" + texte + "' n'est pas une valeur en virgule flottante correcte").c_str());
}

bool memesBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The shape of a number text: sign, digits without useless zeros, at most 15
// significant digits, positional exactly for exponents -4 to 14.
void verifierForme(const std::string& s, std::string_view sep) {
    std::string_view r(s);
    if (r.starts_with('-')) r.remove_prefix(1);
    const std::size_t e = r.find('E');
    std::string_view mantisse = r.substr(0, e);
    std::string entiers(mantisse.substr(0, mantisse.find(sep)));
    std::string decimales;
    if (mantisse.find(sep) != std::string_view::npos) {
        decimales = std::string(mantisse.substr(mantisse.find(sep) + sep.size()));
        if (decimales.empty() || decimales.back() == '0') echec("needless zero or separator", s);
    }
    for (char c : entiers + decimales)
        if (!chiffre(c)) echec("not a digit", s);
    if (entiers.empty() || (entiers.size() > 1 && entiers[0] == '0')) echec("bad integer part", s);
    std::string significatifs = entiers + decimales;
    significatifs.erase(0, significatifs.find_first_not_of('0'));
    if (significatifs.empty()) {
        if (s != "0") echec("zero written otherwise than 0", s);
        return;
    }
    if (e == std::string_view::npos) {
        // Positional: the value lies in [1e-4, 1e15).
        if (entiers == "0") {
            if (decimales.find_first_not_of('0') > 3) echec("positional below 1E-4", s);
        } else if (entiers.size() > 15) {
            echec("positional from 1E15", s);
        }
        while (!significatifs.empty() && significatifs.back() == '0' && !decimales.empty()) significatifs.pop_back();
        if (decimales.empty()) {
            // Trailing zeros of an integer are not significant digits.
            while (significatifs.size() > 1 && significatifs.back() == '0') significatifs.pop_back();
        }
        if (significatifs.size() > 15) echec("more than 15 significant digits", s);
        return;
    }
    if (entiers.size() != 1 || entiers == "0") echec("scientific form needs one leading digit", s);
    if (entiers.size() + decimales.size() > 15) echec("more than 15 significant digits", s);
    std::string_view exposant = r.substr(e + 1);
    if (exposant.starts_with('-')) exposant.remove_prefix(1);
    if (exposant.empty() || exposant[0] == '0') echec("bad exponent", s);
    for (char c : exposant)
        if (!chiffre(c)) echec("bad exponent", s);
    const int x = std::atoi(std::string(r.substr(e + 1)).c_str());
    if (x >= -4 && x <= 14) echec("scientific form inside the positional range", s);
}

// A finite value written then read gives the same text again, unless rounding to 15
// digits took the text past the largest double (1,79769313486232E308).
void allerRetour(double v, std::string_view sep) {
    const std::string texte = TexteNombre(v, sep);
    verifierForme(texte, sep);
    const std::optional<double> relu = EssayerLireNombre(texte, sep);
    if (!relu && std::fabs(v) > 1.79769313486231e308) return;
    if (!relu) echec("number text that number reading rejects", texte);
    if (TexteNombre(*relu, sep) != texte) echec("text read and written again differs", texte);
    if (std::isnormal(v) && std::fabs(*relu - v) > std::fabs(v) * 1e-14) echec("text far from the value", texte);
}

}  // namespace

// The window runs under the user's locale (Qt sets it from the environment): what
// the core writes and reads must not follow LC_NUMERIC. Stays "C" where the French
// locale is not installed.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "fr_FR.UTF-8");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    if (taille == 0) return 0;
    static constexpr std::string_view separateurs[] = {",", ".", "\xD9\xAB"};  // U+066B, a two-byte separator
    const std::string_view sep = separateurs[donnees[0] % 3];
    const std::string texte(reinterpret_cast<const char*>(donnees) + 1, taille - 1);

    const std::optional<double> lu = EssayerLireNombre(texte, sep);
    const std::optional<std::string> attendu = selonLaRegle(texte, sep);
    if (!attendu) {
        if (lu) echec("accepted a text outside the rule", texte);
    } else {
        const double v = strtodC(*attendu);
        if (std::isinf(v)) {
            if (lu) echec("accepted a number too large for a double", texte);
        } else if (!lu || !memesBits(*lu, v)) {
            echec("value differs from the nearest double", texte);
        }
    }

    try {
        const double v = morvane::text::LireNombre(texte, sep);
        if (!lu || !memesBits(v, *lu)) echec("LireNombre and EssayerLireNombre disagree", texte);
    } catch (const morvane::ErreurConversion& e) {
        if (lu) echec("LireNombre rejects what EssayerLireNombre reads", texte);
        if (e.what() != messageAttendu(texte))
            echec("conversion message", texte);
    }

    if (lu) allerRetour(*lu, sep);
    if (texte.size() >= sizeof(double)) {
        double brut;
        std::memcpy(&brut, texte.data(), sizeof brut);
        if (std::isfinite(brut)) allerRetour(brut, sep);
    }

    // Typed gaps: "." and "," both stand for the separator, then the same reading.
    std::string corrige;
    for (char c : texte) {
        if (c == '.' || c == ',')
            corrige += sep;
        else
            corrige += c;
    }
    const std::optional<double> attenduCorrige = EssayerLireNombre(corrige, sep);
    try {
        const double v = morvane::text::corrigeSeparateurDecimal(texte, sep);
        if (!attenduCorrige || !memesBits(v, *attenduCorrige)) echec("corrigeSeparateurDecimal value", texte);
    } catch (const morvane::ErreurConversion& e) {
        if (attenduCorrige) echec("corrigeSeparateurDecimal rejects a number", texte);
        if (e.what() != messageAttendu(corrige))
            echec("corrigeSeparateurDecimal message", texte);
    }
    return 0;
}
