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

namespace {

// The text of v when it is the double nearest to m / 10^k, m of at most 15 digits, k at
// most 9, and at least 10^-4: a measurement. Its 15-digit rounding is then m / 10^k itself,
// v lying within 2^-53 of it and half a unit of the 15th digit being above 5·10^-16 of it;
// written from m, without the exact conversion of every bit. False for any other value.
bool texteDecimalCourt(double v, std::string_view separateur, std::string& r) {
    static constexpr double puissances[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    constexpr double chiffresMax = 1e15;
    const double a = std::fabs(v);
    if (!(a >= 1e-4 && a < chiffresMax)) return false;
    for (int k = 0; k < 10; ++k) {
        const double x = std::nearbyint(a * puissances[k]);
        if (x >= chiffresMax) return false;
        if (x / puissances[k] != a) continue;
        char chiffres[24];
        char* const fin = std::to_chars(chiffres, chiffres + sizeof chiffres, static_cast<std::int64_t>(x)).ptr;
        const auto n = static_cast<int>(fin - chiffres);
        if (v < 0) r += '-';
        if (n <= k) {
            r += '0';
            r += separateur;
            r.append(static_cast<std::size_t>(k - n), '0');
            r.append(chiffres, fin);
        } else {
            r.append(chiffres, fin - k);
            if (k > 0) {
                r += separateur;
                r.append(fin - k, fin);
            }
        }
        return true;
    }
    return false;
}

}  // namespace

std::string TexteNombre(double v, std::string_view separateur) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
    if (v == 0) return "0";  // -0 too
    if (std::string court; texteDecimalCourt(v, separateur, court)) return court;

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

std::optional<double> EssayerLireNombre(std::string_view t, std::string_view separateur) {
    // Whatever stops the quick reading, the full one decides.
    if (const auto v = LireDecimalCourt(t, separateur, ';'); v && v->longueur == t.size()) return v->valeur;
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
