// The minimal-gap test that the split search applies to a candidate threshold.
#pragma once

#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "the gap test needs an extended-precision long double (64-bit significand)");

namespace morvane::tree::detail {

// Whether minD lies more than the gap above maxG. The sum is kept at extended precision:
// rounded to double, 1.2 + 0.1 would equal 1.3 and reject a test that leaves exactly the gap.
inline bool IsEcartRespecte(double maxG, double minD, double ecart) {
    const long double borne = static_cast<long double>(maxG) + static_cast<long double>(ecart);
    return static_cast<long double>(minD) > borne;
}

// The gap test of a cut between the largest value sent to Gauche and the smallest sent to
// Droite, each taken as BorneMax and BorneMin give it: -1 for a side whose values all lie
// at the largest finite double in the bound's direction (or beyond), as for no value at all.
inline bool IsEcartRespecteEntreLesCotes(double plusGrandeAGauche, double plusPetiteADroite, double ecart) {
    constexpr double plusGrand = std::numeric_limits<double>::max();
    const double maxG = plusGrandeAGauche > -plusGrand ? plusGrandeAGauche : -1;
    const double minD = plusPetiteADroite < plusGrand ? plusPetiteADroite : -1;
    return IsEcartRespecte(maxG, minD, ecart);
}

}  // namespace morvane::tree::detail
