// A stable sort of records by an unsigned 64-bit key, a byte at a time from the lowest.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace morvane::tree::detail {

// Sorts v by cle(x), equal keys in their order; `tampon` is working room. Each of the eight
// passes moves every record once; a byte that every key shares is passed over (values of
// one character share their leading bytes).
template <class T, class Cle>
void TrierParCles(std::vector<T>& v, std::vector<T>& tampon, Cle&& cle) {
    if (v.empty()) return;
    std::array<std::array<std::size_t, 256>, 8> comptes{};
    for (const T& x : v) {
        const std::uint64_t k = cle(x);
        for (std::size_t o = 0; o < 8; ++o) ++comptes[o][(k >> (8 * o)) & 0xFF];
    }
    tampon.resize(v.size());
    for (std::size_t o = 0; o < 8; ++o) {
        std::array<std::size_t, 256>& debut = comptes[o];
        if (debut[(cle(v.front()) >> (8 * o)) & 0xFF] == v.size()) continue;
        std::size_t somme = 0;
        for (std::size_t& n : debut) {
            const std::size_t c = n;
            n = somme;
            somme += c;
        }
        for (const T& x : v) tampon[debut[(cle(x) >> (8 * o)) & 0xFF]++] = x;
        v.swap(tampon);
    }
}

}  // namespace morvane::tree::detail
