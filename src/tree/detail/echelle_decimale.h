// A character's values as integers, when they are written with few decimals: measurements
// are, and their sort then takes a few passes over small keys instead of most of the bytes
// of a double's.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

namespace morvane::tree::detail {

// Values v = i / 10^decimales, each the double nearest to its fraction, i within 2^52.
// Equal values have one integer, and a lower value a lower one: the double nearest to a
// fraction rises with it.
struct EchelleDecimale {
    static constexpr int decimalesMax = 9;

    int decimales = 0;
    double puissance = 1;  // 10^decimales, exact
    std::int64_t minimum = 0;

    // i when v is the double nearest to i / puissance.
    static std::optional<std::int64_t> Entier(double v, double puissance) {
        const double x = v * puissance;
        if (!(std::fabs(x) < 0x1p52)) return std::nullopt;  // beyond, infinite or not a number
        const auto i = static_cast<std::int64_t>(x < 0 ? x - 0.5 : x + 0.5);
        if (static_cast<double>(i) / puissance != v) return std::nullopt;
        return i;
    }

    // The key of a value of the scale: its integer above the smallest.
    std::uint64_t Cle(double v) const {
        const auto i = static_cast<std::int64_t>(v * puissance + (v < 0 ? -0.5 : 0.5));
        return static_cast<std::uint64_t>(i - minimum);
    }
};

// What a stretch of values needs: the fewest decimals that every value of it takes (past
// decimalesMax: none), and its smallest and largest integers at that scale.
struct Decimales {
    int decimales = 0;
    double puissance = 1;
    std::int64_t minimum = std::numeric_limits<std::int64_t>::max();
    std::int64_t maximum = std::numeric_limits<std::int64_t>::min();

    bool Echoue() const { return decimales > EchelleDecimale::decimalesMax; }

    // Takes v in, with more decimals if it needs them.
    void Ajouter(double v) {
        while (!Echoue()) {
            if (const auto i = EchelleDecimale::Entier(v, puissance)) {
                minimum = std::min(minimum, *i);
                maximum = std::max(maximum, *i);
                return;
            }
            Monter(decimales + 1);
        }
    }
    // Both stretches' values at the scale of the one with more decimals.
    void Joindre(Decimales autre) {
        const int d = std::max(decimales, autre.decimales);
        Monter(d);
        autre.Monter(d);
        minimum = std::min(minimum, autre.minimum);
        maximum = std::max(maximum, autre.maximum);
    }
    // The scale of the values taken, when every one fits: within 2^51, a value times the
    // power rounds to its integer.
    std::optional<EchelleDecimale> Echelle() const {
        constexpr std::int64_t borne = std::int64_t{1} << 51;
        if (Echoue() || minimum > maximum || minimum <= -borne || maximum >= borne) return std::nullopt;
        return EchelleDecimale{decimales, puissance, minimum};
    }

private:
    // The integers so far at d decimals: ten times theirs for each decimal more, since the
    // double nearest to i / 10^e is the one nearest to 10 i / 10^(e + 1). Integers that would
    // pass 2^52 leave no scale.
    void Monter(int d) {
        for (; decimales < d; ++decimales) {
            puissance *= 10;
            if (minimum > maximum) continue;  // nothing taken yet
            if (std::max(-minimum, maximum) >= (std::int64_t{1} << 52)) {
                decimales = EchelleDecimale::decimalesMax + 1;
                return;
            }
            minimum *= 10;
            maximum *= 10;
        }
    }
};

}  // namespace morvane::tree::detail
