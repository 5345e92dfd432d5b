// Doubles as unsigned keys in the order of their values, for counting and radix sorts.
#pragma once

#include <bit>
#include <cstdint>

namespace morvane::dataset {

// Orders doubles as their values do (-0 just before +0, equal values): the order
// statistics of the keys are those of the values.
constexpr std::uint64_t CleOrdonnee(double x) {
    const auto u = std::bit_cast<std::uint64_t>(x);
    return (u >> 63) != 0 ? ~u : u | (std::uint64_t(1) << 63);
}

// The value of a key.
constexpr double ValeurDeCle(std::uint64_t cle) {
    return std::bit_cast<double>((cle >> 63) != 0 ? cle & ~(std::uint64_t(1) << 63) : ~cle);
}

}  // namespace morvane::dataset
