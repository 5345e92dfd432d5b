// Values with few decimals as integers: equal values share one, lower values take lower
// ones; values no scale writes exactly keep their doubles.
#include "tree/detail/echelle_decimale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace morvane::tree::detail {
namespace {

constexpr double plusGrand = std::numeric_limits<double>::max();
constexpr double inf = std::numeric_limits<double>::infinity();

// The scale of values read in stretches, as a sort takes them.
std::optional<EchelleDecimale> EchelleDe(const std::vector<double>& valeurs, std::size_t parties) {
    std::vector<Decimales> d(parties);
    for (std::size_t k = 0; k < valeurs.size(); ++k) d[k * parties / valeurs.size()].Ajouter(valeurs[k]);
    for (std::size_t p = 1; p < parties; ++p) d.front().Joindre(d[p]);
    return d.front().Echelle();
}

// Keys in the order of the values, equal exactly for equal values.
void VerifierLesCles(const EchelleDecimale& e, const std::vector<double>& valeurs) {
    for (const double a : valeurs) {
        for (const double b : valeurs) {
            EXPECT_EQ(e.Cle(a) < e.Cle(b), a < b) << a << " et " << b;
            EXPECT_EQ(e.Cle(a) == e.Cle(b), a == b) << a << " et " << b;
        }
    }
}

TEST(EchelleDecimale, Cas) {
    const struct {
        std::vector<double> valeurs;
        int decimales;  // -1: no scale
    } cas[] = {
        {{3, -7, 0, 12}, 0},
        {{12.5, 0.25, -0.125}, 3},
        {{1.2, 1.3, 0.1, 1e-9}, 9},
        {{-0.0, 0.0, 0.001, -0.001}, 3},
        {{0.1 + 0.2, 0.3}, -1},  // 0.30000000000000004 is no double nearest to a short fraction
        {{1.0 / 3}, -1},
        {{1e-10}, -1},
        {{0x1p50, -0x1p50}, 0},
        {{0x1p51}, -1},  // past 2^51 a product could round to another integer
        {{1e300}, -1},
        {{plusGrand, 1}, -1},
        {{-inf, 1}, -1},
        {{std::numeric_limits<double>::quiet_NaN()}, -1},
        {{std::numeric_limits<double>::denorm_min()}, -1},
        {{123456.789, 0.5}, 3},
        {{4503599627.1, 0.5}, 1},
        {{0x1p50, 0.5}, -1},  // at one decimal, 2^50 lies past 2^51
        {{0.5, 0x1p50}, -1},
    };
    for (const auto& c : cas) {
        for (const std::size_t parties : {std::size_t{1}, std::size_t{2}, c.valeurs.size()}) {
            SCOPED_TRACE(testing::Message() << c.valeurs.front() << "…, " << parties << " parties");
            const auto e = EchelleDe(c.valeurs, parties);
            ASSERT_EQ(e.has_value(), c.decimales >= 0);
            if (!e) continue;
            EXPECT_EQ(e->decimales, c.decimales);
            VerifierLesCles(*e, c.valeurs);
        }
    }
}

// Measurements with one to six decimals, a few stretches with different ones.
TEST(EchelleDecimale, MesuresArrondies) {
    std::mt19937_64 alea(5);
    for (int essai = 0; essai < 50; ++essai) {
        const int decimales = static_cast<int>(alea() % 7);
        const double puissance = std::pow(10.0, decimales);
        std::vector<double> valeurs;
        for (int k = 0; k < 60; ++k) {
            const auto i = static_cast<std::int64_t>(alea() % 2'000'000) - 1'000'000;
            valeurs.push_back(static_cast<double>(i) / puissance);
        }
        const auto e = EchelleDe(valeurs, 1 + alea() % 4);
        ASSERT_TRUE(e.has_value());
        EXPECT_LE(e->decimales, decimales);
        VerifierLesCles(*e, valeurs);
    }
}

}  // namespace
}  // namespace morvane::tree::detail
