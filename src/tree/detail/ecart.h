// The minimal-gap test that both split searches apply to a candidate threshold.
#pragma once

#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "the gap test needs an extended-precision long double (64-bit significand)");

namespace morvane::tree::detail {

// Whether the two sides lie more than the character's minimal gap apart. The sum is
// kept at extended precision: rounded to double, 1.2 + 0.1 would equal 1.3 and
// reject a test that leaves exactly the gap.
inline bool IsEcartRespecte(double maxG, double minD, double ecart) {
    const long double borne = static_cast<long double>(maxG) + static_cast<long double>(ecart);
    return static_cast<long double>(minD) > borne;
}

}  // namespace morvane::tree::detail
