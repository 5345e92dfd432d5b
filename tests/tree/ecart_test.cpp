// The gap test by ranks gives, for every pair of distinct values, what the gap test on the
// values gives: extremes standing for -1 on either side, zeros of both signs, gaps that
// are negative, infinite or not a number, and sums that only extended precision decides.
#include "tree/detail/ecart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <vector>

namespace morvane::tree::detail {
namespace {

constexpr double plusGrand = std::numeric_limits<double>::max();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Returns how many stretches of ranks AucunEcartEntre rules out.
std::size_t VerifierToutesLesPaires(const std::vector<double>& v, double ecart) {
    const RangsAdmis a = AdmettreRangs(v.size(), [&](std::size_t r) { return v[r]; }, ecart);
    // Cut into stretches, as the threads share them: the same tables.
    for (const std::size_t parties : {2, 3, 7}) {
        const RangsAdmis b = AdmettreRangs(v.size(), [&](std::size_t r) { return v[r]; }, ecart, parties,
                                           [](std::size_t n, auto&& f) {
                                               for (std::size_t p = n; p-- > 0;) f(p);
                                           });
        EXPECT_EQ(b.rangExtreme, a.rangExtreme);
        EXPECT_EQ(b.au16, a.au16) << parties << " parties";
        EXPECT_EQ(b.large, a.large) << parties << " parties";
        EXPECT_EQ(b.grossier, a.grossier) << parties << " parties";
        EXPECT_EQ(b.croissant, a.croissant) << parties << " parties";
    }
    for (std::size_t s = 0; s < v.size(); ++s)
        EXPECT_EQ(static_cast<std::int32_t>(s) >= a.rangExtreme, v[s] >= plusGrand) << "rang " << s;
    for (std::size_t r = 0; r < v.size(); ++r)
        for (std::size_t s = r + 1; s < static_cast<std::size_t>(a.rangExtreme); ++s) {
            const bool attendu = IsEcartRespecteEntreLesCotes(v[r], v[s], ecart);
            const auto rr = static_cast<std::int32_t>(r), ss = static_cast<std::int32_t>(s);
            EXPECT_EQ(ss >= a.PremierAdmis(rr), attendu) << "valeurs " << v[r] << " et " << v[s] << ", écart " << ecart;
            EXPECT_EQ(a.Admis(rr, ss), attendu) << "valeurs " << v[r] << " et " << v[s] << ", écart " << ecart;
        }
    // A sweep looks at the cut between ranks r and s > r once s reaches PremierAdmis(r): at
    // every cut that clears the gap (above), and at every one whose right-hand value is
    // extreme, tested on the values.
    for (std::size_t r = 0; r < v.size(); ++r) {
        const auto rr = static_cast<std::int32_t>(r);
        EXPECT_GT(a.PremierAdmis(rr), rr) << "valeur " << v[r];
        if (a.rangExtreme < static_cast<std::int32_t>(v.size())) {
            EXPECT_LE(a.PremierAdmis(rr), std::max(rr + 1, a.rangExtreme)) << "valeur " << v[r];
        }
    }
    // A stretch of ranks said to hold no admissible pair holds none, whichever two of its
    // values a node has: some pair from r to s clears the gap when one from r + 1 to s or
    // from r to s - 1 does, or r and s themselves.
    const std::size_t n = v.size();
    std::vector<std::vector<char>> unePaire(n, std::vector<char>(n, 0));
    std::size_t sansPaire = 0;
    for (std::size_t longueur = 1; longueur < n; ++longueur)
        for (std::size_t r = 0; r + longueur < n; ++r) {
            const std::size_t s = r + longueur;
            unePaire[r][s] =
                unePaire[r + 1][s] || unePaire[r][s - 1] || IsEcartRespecteEntreLesCotes(v[r], v[s], ecart);
            if (a.AucunEcartEntre(static_cast<std::int32_t>(r), static_cast<std::int32_t>(s))) {
                EXPECT_FALSE(unePaire[r][s]) << "valeurs " << v[r] << " à " << v[s] << ", écart " << ecart;
                ++sansPaire;
            }
        }
    return sansPaire;
}

TEST(EcartParRangs, CommeSurLesValeurs) {
    const struct {
        std::vector<double> valeurs;  // distinct, ascending
        double ecart;
    } cas[] = {
        {{0, 0.05, 0.1, 0.15, 0.2, 1, 1.1, 1.2, 1.3, 5}, 0.1},
        {{1.2, 1.3, 1.4, 2.6}, 0.1},  // 1.2 + 0.1 rounds to 1.3 in double, not in extended precision
        {{-inf, -plusGrand, -3, -1, -0.5, 0, 0.95, 2, plusGrand, inf}, 0.1},
        {{-plusGrand, -2, -1.5, -1, -0.9, 0}, 0.05},  // -1 from the extreme lies above -2
        {{-plusGrand, plusGrand}, 0},
        {{-3, -0.0, 2}, 0},
        {{-3, -2.95, inf}, 0.1},  // only the extreme, standing for -1, clears the gap
        {{1, 2, 3, 4}, -1.5},
        {{1, 2, 3, 4}, inf},
        {{1, 2, 3, 4}, nan},
        {{-inf, 1, 2}, nan},
        {{plusGrand}, 1},
        {{}, 1},
    };
    for (const auto& c : cas) VerifierToutesLesPaires(c.valeurs, c.ecart);
}

TEST(EcartParRangs, ValeursArrondies) {
    std::mt19937_64 alea(7);
    std::size_t sansPaire = 0;
    for (int essai = 0; essai < 20; ++essai) {
        std::vector<double> v;
        double x = -50;
        for (int k = 0; k < 300; ++k) {
            x += std::uniform_int_distribution<int>(1, 40)(alea) / 100.0;
            v.push_back(std::round(x * 100) / 100);
        }
        v.erase(std::unique(v.begin(), v.end()), v.end());
        // Below the others, a value standing for -1 sends the first admissible rank back.
        if (essai % 2 == 1) v.insert(v.begin(), -plusGrand);
        if (essai % 4 == 3) v.push_back(inf);
        sansPaire += VerifierToutesLesPaires(v, std::uniform_int_distribution<int>(0, 60)(alea) / 100.0);
    }
    EXPECT_GT(sansPaire, 0u);
}

// A gap that spans more ranks than two bytes count, and one that spans just as many.
TEST(EcartParRangs, EcartsLargesEnRangs) {
    std::vector<double> v(70'000);
    for (std::size_t r = 0; r < v.size(); ++r) v[r] = static_cast<double>(r);
    for (const double ecart : {65'534.5, 65'535.5}) {
        const RangsAdmis a = AdmettreRangs(v.size(), [&](std::size_t r) { return v[r]; }, ecart);
        for (const std::size_t r : {0, 1, 4'000, 4'463, 4'464, 4'465, 69'998})
            for (const std::size_t s : {r + 1, r + 65'535, r + 65'536, r + 65'537, std::size_t{69'999}}) {
                if (s >= v.size()) continue;
                EXPECT_EQ(static_cast<std::int32_t>(s) >= a.PremierAdmis(static_cast<std::int32_t>(r)),
                          IsEcartRespecteEntreLesCotes(v[r], v[s], ecart))
                    << "rangs " << r << " et " << s << ", écart " << ecart;
            }
    }
}

}  // namespace
}  // namespace morvane::tree::detail
