// The minimal-gap test tells whether two values lie far enough apart for a test to cut
// between them; the split search and the report apply the same test.
#pragma once

#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "the gap test needs an extended-precision long double (64-bit significand)");

namespace morvane::tree {

// The test holds when minD lies more than the gap above maxG. The sum keeps extended
// precision, because 1.2 + 0.1 rounded to double would equal 1.3 and reject a test that
// leaves exactly the gap.
inline bool IsEcartRespecte(double maxG, double minD, double ecart) {
    const long double borne = static_cast<long double>(maxG) + static_cast<long double>(ecart);
    return static_cast<long double>(minD) > borne;
}

// This test of a cut compares the largest value sent to Gauche with the smallest sent to
// Droite, each taken as BorneMax and BorneMin give it: a side whose values all lie at the
// largest finite double in the bound's direction (or beyond) counts as -1, as a side
// without any value does.
inline bool IsEcartRespecteEntreLesCotes(double plusGrandeAGauche, double plusPetiteADroite, double ecart) {
    constexpr double plusGrand = std::numeric_limits<double>::max();
    const double maxG = plusGrandeAGauche > -plusGrand ? plusGrandeAGauche : -1;
    const double minD = plusPetiteADroite < plusGrand ? plusPetiteADroite : -1;
    return IsEcartRespecte(maxG, minD, ecart);
}

}  // namespace morvane::tree
