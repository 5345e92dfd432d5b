// The map's hash of a species label.
#include "tree/dictionnaire_especes.h"

#include "text/unicode.h"
#include "tree/lookup3.h"

namespace morvane::tree {

std::uint32_t HashEspece(std::string_view label) {
    const std::u16string unites = text::VersUtf16(label);
    std::string octets;
    octets.reserve(unites.size() * 2);
    for (char16_t u : unites) {
        octets += static_cast<char>(u & 0xFF);
        octets += static_cast<char>(u >> 8);
    }
    const std::uint32_t h = hashlittle(octets.data(), octets.size(), 0);
    return ((h & 0x7FFFFFFFU) + 1) & 0x7FFFFFFFU;
}

}  // namespace morvane::tree
