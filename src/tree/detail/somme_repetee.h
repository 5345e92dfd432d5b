// A run of equal terms added one by one in double arithmetic, in a few steps.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace morvane::tree::detail {

// The value of s after r times s = s + t, each sum rounded to double (to nearest, ties to
// even), as the loop would leave it, bit for bit, in O(log) steps instead of r.
// Between two powers of two the doubles are evenly spaced by ulp, so while s and its sums
// stay inside one such binade, s + t rounds to s plus the same multiple k of ulp: t / ulp
// rounded to nearest; on a tie the one that leaves s's last bit even, which, once s is
// even, is the even one of the two for every later step. The steps that keep the sum
// strictly inside the binade are taken at once; the others one by one.
inline double AjouterRepete(double s, double t, std::uint64_t r) {
    constexpr std::int64_t bas = (std::int64_t{1} << 52) + 1;  // s / ulp inside the binade
    constexpr std::int64_t haut = (std::int64_t{1} << 53) - 1;
    while (r > 0) {
        s = s + t;
        --r;
        // One by one: the last step, a sum at or past |t| (it may cross zero), subnormals.
        if (r == 0 || !(std::fabs(t) < std::fabs(s)) || !(std::fabs(s) >= std::numeric_limits<double>::min()) ||
            !std::isfinite(s))
            continue;
        int e;
        std::frexp(s, &e);  // |s| in [2^(e-1), 2^e)
        const double ulp = std::ldexp(1.0, e - 53);
        const double q = t / ulp;  // exact: a power-of-two scaling, |q| < 2^53
        const double f = std::floor(q);
        const double reste = q - f;                              // exact
        const auto X = static_cast<std::int64_t>(s / ulp);  // exact, |X| in [2^52, 2^53)
        auto k = static_cast<std::int64_t>(f);
        if (reste > 0.5) {
            ++k;
        } else if (reste == 0.5) {
            if (X % 2 != 0) continue;  // this step settles the parity
            if (k % 2 != 0) ++k;
        }
        if (k == 0) return s;  // s + t rounds back to s from now on
        const std::int64_t pas = X > 0 ? (k > 0 ? (haut - X) / k : (X - bas) / -k)
                                       : (k < 0 ? (X + haut) / -k : (-X - bas) / k);
        const std::int64_t j =
            std::min<std::int64_t>(pas, static_cast<std::int64_t>(std::min<std::uint64_t>(r, haut)));
        s = static_cast<double>(X + j * k) * ulp;
        r -= static_cast<std::uint64_t>(j);
    }
    return s;
}

}  // namespace morvane::tree::detail
