// Number text and number reading.
#include "text/nombre.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <locale.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "commun/erreurs.h"

namespace morvane::text {

std::string TexteNombre(double v, std::string_view separateur) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
    if (v == 0) return "0";  // -0 too

    // Rounds the exact binary value to 15 digits, ties to even, as printf does in the
    // C locale; unlike printf it ignores the process locale, which a GUI sets to the
    // user's (a French LC_NUMERIC would make printf write a comma here).
    char buf[40];
    char* fin = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::scientific, 14).ptr;
    *fin = '\0';
    std::string_view s(buf, static_cast<std::size_t>(fin - buf));
    const bool negatif = s.front() == '-';
    if (negatif) s.remove_prefix(1);
    std::string chiffres;
    chiffres.reserve(15);
    std::size_t i = 0;
    for (; i < s.size() && s[i] != 'e'; ++i)
        if (s[i] != '.') chiffres += s[i];
    const int exposant = std::atoi(s.data() + i + 1);  // value = d.ddd × 10^exposant
    while (chiffres.size() > 1 && chiffres.back() == '0') chiffres.pop_back();

    std::string r;
    if (negatif) r += '-';
    if (exposant >= -4 && exposant <= 14) {
        if (exposant >= 0) {
            const std::size_t entiers = static_cast<std::size_t>(exposant) + 1;
            if (chiffres.size() <= entiers) {
                r += chiffres;
                r.append(entiers - chiffres.size(), '0');
            } else {
                r.append(chiffres, 0, entiers);
                r += separateur;
                r.append(chiffres, entiers);
            }
        } else {
            r += '0';
            r += separateur;
            r.append(static_cast<std::size_t>(-exposant - 1), '0');
            r += chiffres;
        }
    } else {
        r += chiffres[0];
        if (chiffres.size() > 1) {
            r += separateur;
            r.append(chiffres, 1);
        }
        r += 'E';
        r += std::to_string(exposant);
    }
    return r;
}

namespace {

bool estChiffre(char c) { return c >= '0' && c <= '9'; }

}  // namespace

namespace {

// The cells of a measured table are short decimals ("-12,75"): when the digits fit a
// double exactly and the power of ten does too, one IEEE division or product rounds
// the decimal correctly (Clinger), which is what from_chars gives. Nothing when
// the text is anything else; the full reading then decides.
std::optional<double> decimalCourt(std::string_view t, std::string_view separateur) {
    constexpr double puissances[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    std::size_t i = 0;
    const std::size_t n = t.size();
    const bool negatif = i < n && t[i] == '-';
    if (i < n && (t[i] == '-' || t[i] == '+')) ++i;
    std::uint64_t mantisse = 0;
    int longueur = 0, significatifs = 0, apres = -1;  // apres: digits after the separator, -1 before it
    for (; i < n; ++i, ++longueur) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            // Leading zeros add nothing; 15 digits always stay below 2^53.
            if (mantisse != 0 || c != '0') ++significatifs;
            if (significatifs > 15) return std::nullopt;
            mantisse = mantisse * 10 + static_cast<std::uint64_t>(c - '0');
            if (apres >= 0) ++apres;
        } else if (apres < 0 && !separateur.empty() && t.compare(i, separateur.size(), separateur) == 0) {
            apres = 0;
            i += separateur.size() - 1;
        } else {
            return std::nullopt;  // spaces, an exponent or anything else: the full reading decides
        }
    }
    // A lone separator is a mantissa; nothing at all is not. Past 22 decimals the
    // power of ten is no longer exact.
    if (longueur == 0 || apres > 22) return std::nullopt;
    const double valeur = static_cast<double>(mantisse) / puissances[apres < 0 ? 0 : apres];
    return negatif ? -valeur : valeur;
}

}  // namespace

std::optional<double> EssayerLireNombre(std::string_view t, std::string_view separateur) {
    if (const auto v = decimalCourt(t, separateur)) return v;
    std::size_t i = 0;
    const std::size_t n = t.size();
    while (i < n && t[i] == ' ') ++i;
    std::size_t fin = n;
    while (fin > i && t[fin - 1] == ' ') --fin;

    // A normalised copy that from_chars reads exactly: sign, digits, '.', digits, 'e', exponent.
    std::string norme;
    norme.reserve(std::max<std::size_t>(fin - i + 16, 32));
    if (i < fin && (t[i] == '+' || t[i] == '-')) {
        if (t[i] == '-') norme += '-';
        ++i;
    }
    std::size_t longueurMantisse = 0;
    bool separateurVu = false;
    while (i < fin) {
        if (estChiffre(t[i])) {
            norme += t[i];
            ++i;
            ++longueurMantisse;
        } else if (!separateurVu && !separateur.empty() && t.substr(i, separateur.size()) == separateur) {
            if (longueurMantisse == 0) norme += '0';  // from_chars wants a digit first
            norme += '.';
            i += separateur.size();
            separateurVu = true;
            ++longueurMantisse;
        } else {
            break;
        }
    }
    if (longueurMantisse == 0) return std::nullopt;
    if (norme.back() == '.') norme += '0';
    if (i < fin && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        std::string exposant = "e";
        if (i < fin && (t[i] == '+' || t[i] == '-')) {
            exposant += t[i];
            ++i;
        }
        std::size_t debut = i;
        while (i < fin && estChiffre(t[i])) ++i;
        if (i > debut) {
            // Leading zeros say nothing; beyond nine digits the value has long
            // overflowed or underflowed, so the exponent saturates.
            while (debut + 1 < i && t[debut] == '0') ++debut;
            if (i - debut > 9)
                exposant += "999999999";
            else
                exposant += t.substr(debut, i - debut);
            norme += exposant;
        }
    }
    if (i != fin) return std::nullopt;

    double valeur = 0;
    const auto [ptr, ec] = std::from_chars(norme.data(), norme.data() + norme.size(), valeur);
    if (ptr != norme.data() + norme.size()) return std::nullopt;
    static const locale_t localeC = newlocale(LC_ALL_MASK, "C", nullptr);
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the value untouched here: strtod in the C locale tells
        // overflow from underflow (reads as a signed zero).
        valeur = strtod_l(norme.c_str(), nullptr, localeC);
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    // A number whose nearest double is infinite is too large for a double: not a
    // number, even the 15-digit text of the largest doubles (1,79769313486232E308).
    if (std::isinf(valeur)) return std::nullopt;
    return valeur;
}

bool SeparateurDecimalValide(std::string_view separateur) {
    return !separateur.empty() && separateur.find_first_of("0123456789+-eE ;\"") == std::string_view::npos;
}

double LireNombre(std::string_view texte, std::string_view separateur) {
    if (auto v = EssayerLireNombre(texte, separateur)) return *v;
    throw ErreurConversion(std::string(texte));
}

double corrigeSeparateurDecimal(std::string_view s, std::string_view separateur) {
    std::string corrige;
    corrige.reserve(s.size());
    for (char c : s) {
        if (c == '.' || c == ',')
            corrige += separateur;
        else
            corrige += c;
    }
    return LireNombre(corrige, separateur);
}

}  // namespace morvane::text
