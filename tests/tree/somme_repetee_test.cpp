// Runs of equal terms summed in a few steps: bit for bit what the loop gives, ties and
// binade crossings included; the impurities over runs, given as runs or found in the
// counts, equal those over counts.
#include "tree/detail/somme_repetee.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "tree/arbre_essai.h"
#include "tree/detail/criteres.h"

namespace morvane::tree {
namespace {

using essai::Bits;

double Boucle(double s, double t, std::uint64_t r) {
    for (std::uint64_t i = 0; i < r; ++i) s = s + t;
    return s;
}

// A term exactly halfway between two multiples of the spacing of s's binade.
double TermeAMiChemin(double s, std::int64_t m) {
    int e;
    std::frexp(s, &e);
    return (static_cast<double>(m) + 0.5) * std::ldexp(1.0, e - 53);
}

TEST(AjouterRepete, CommeLaBoucle) {
    constexpr double M = std::numeric_limits<double>::max();
    const struct {
        double s, t;
        std::uint64_t r;
    } cas[] = {
        {0, 0.1, 1000},
        {0, 1.0 / 9, 100000},                 // many binades, from 1/9 to 11111
        {1, 1e-17, 1000},                     // under half a spacing: s never moves
        {1, 1.1e-16, 1000},                   // just over half a spacing
        {1, TermeAMiChemin(1, 0), 1001},      // ties, s odd then even
        {1 + 0x1p-52, TermeAMiChemin(1, 0), 1001},
        {1, TermeAMiChemin(1, 3), 5000},      // ties, odd multiple
        {1, TermeAMiChemin(1, 4), 5000},      // ties, even multiple
        {-1, -TermeAMiChemin(1, 3), 5000},    // the same below zero
        {1, -1.0 / 3, 10},                    // down through zero
        {0, -0.0, 5},                         // +0 stays +0
        {-0.0, -0.0, 5},
        {0x1p-1070, 0x1p-1074, 1000},         // subnormals
        {M / 2, M / 1024, 2000},              // up to infinity
        {1, 0.5, 0},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Bits(detail::AjouterRepete(c.s, c.t, c.r)), Bits(Boucle(c.s, c.t, c.r)))
            << c.s << " + " << c.t << " x " << c.r;

    std::mt19937_64 gen(3);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int i = 0; i < 20000; ++i) {
        const double s = i % 3 == 0 ? 0 : u(gen) * std::ldexp(1.0, static_cast<int>(gen() % 40) - 20);
        const double t = i % 5 == 0 ? TermeAMiChemin(s == 0 ? 1 : s, static_cast<std::int64_t>(gen() % 9))
                                    : u(gen) * std::ldexp(1.0, static_cast<int>(gen() % 60) - 40);
        const std::uint64_t r = gen() % 3000;
        ASSERT_EQ(Bits(detail::AjouterRepete(s, t, r)), Bits(Boucle(s, t, r))) << s << " + " << t << " x " << r;
    }
}

// Counts in walk order with long runs (a tie-heavy side) and short ones.
TEST(Series, CommeLesComptes) {
    std::mt19937 gen(5);
    for (int i = 0; i < 3000; ++i) {
        std::vector<std::int32_t> comptes;
        std::vector<detail::Serie> series;
        std::int64_t total = 0;
        const int runs = std::uniform_int_distribution<int>(1, 6)(gen);
        for (int r = 0; r < runs; ++r) {
            const auto c = std::uniform_int_distribution<std::int32_t>(1, 5)(gen);
            const auto n = static_cast<std::size_t>(std::uniform_int_distribution<int>(1, i % 2 ? 3 : 2000)(gen));
            if (!series.empty() && series.back().compte == c)
                series.back().especes += n;
            else
                series.push_back({c, n});
            comptes.insert(comptes.end(), n, c);
            total += static_cast<std::int64_t>(n) * c;
        }
        const double n = static_cast<double>(total + (i % 4 == 0 ? 7 : 0));  // C4.5: S may be larger
        ASSERT_EQ(Bits(detail::GiniDesSeries(series, n)), Bits(detail::GiniDesComptes(comptes, n))) << i;
        ASSERT_EQ(Bits(detail::EntropieDesSeries(series, n)), Bits(detail::EntropieDesComptes(comptes, n))) << i;
        // The runs found among the counts themselves.
        ASSERT_EQ(Bits(detail::GiniDesSeries(comptes, n)), Bits(detail::GiniDesComptes(comptes, n))) << i;
        ASSERT_EQ(Bits(detail::EntropieDesSeries(comptes, n)), Bits(detail::EntropieDesComptes(comptes, n))) << i;
    }
}

}  // namespace
}  // namespace morvane::tree
