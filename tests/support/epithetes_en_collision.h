// Species epithets chosen so that the labels "Genus <epithet>" share the low bits of
// the species-count map's hash: every label then probes from the same slot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tree/lookup3.h"

namespace morvane::essai {

// The map's hash of an ASCII label (its UTF-16 code units are the bytes and zeros).
inline std::uint32_t HashAscii(const std::string& label) {
    std::string octets;
    for (const char c : label) {
        octets += c;
        octets += '\0';
    }
    const std::uint32_t h = tree::hashlittle(octets.data(), octets.size(), 0);
    return ((h & 0x7FFFFFFFU) + 1) & 0x7FFFFFFFU;
}

// `nombre` epithets "c<n>" whose labels agree with "Genus c0" on the low `bits` bits;
// about 2^bits tries each.
inline std::vector<std::string> EpithetesEnCollision(int nombre, int bits = 16) {
    const std::uint32_t masque = (1U << bits) - 1;
    const std::uint32_t cible = HashAscii("Genus c0") & masque;
    std::vector<std::string> r;
    for (std::uint64_t n = 0; static_cast<int>(r.size()) < nombre; ++n) {
        std::string e = "c" + std::to_string(n);
        if ((HashAscii("Genus " + e) & masque) == cible) r.push_back(std::move(e));
    }
    return r;
}

}  // namespace morvane::essai
