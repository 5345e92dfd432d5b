// The map's hash of a species label.
#include "tree/dictionnaire_especes.h"

#include <algorithm>

#include "text/unicode.h"
#include "tree/lookup3.h"

namespace morvane::tree {

namespace {

std::uint32_t Reduire(std::uint32_t h) { return ((h & 0x7FFFFFFFU) + 1) & 0x7FFFFFFFU; }

}  // namespace

std::uint32_t HashEspece(std::string_view label) {
    // An ASCII label's UTF-16 code units are its bytes: each byte then a zero byte, laid out
    // on the stack. Every count and every split search hashes labels: no conversion there.
    constexpr std::size_t court = 64;
    if (label.size() <= court &&
        std::all_of(label.begin(), label.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        char octets[2 * court];
        for (std::size_t i = 0; i < label.size(); ++i) {
            octets[2 * i] = label[i];
            octets[2 * i + 1] = 0;
        }
        return Reduire(hashlittle(octets, 2 * label.size(), 0));
    }
    const std::u16string unites = text::VersUtf16(label);
    std::string octets;
    octets.reserve(unites.size() * 2);
    for (char16_t u : unites) {
        octets += static_cast<char>(u & 0xFF);
        octets += static_cast<char>(u >> 8);
    }
    return Reduire(hashlittle(octets.data(), octets.size(), 0));
}

}  // namespace morvane::tree
