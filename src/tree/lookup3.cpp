// lookup3's hashlittle, byte by byte: on a little-endian machine the original's
// word-reading paths give the same values.
#include "tree/lookup3.h"

namespace morvane::tree {

namespace {

// Each call passes k from 4 to 25. A k of 0 would shift by 32, which is undefined for a 32-bit
// value.
constexpr std::uint32_t rot(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// Each step reads words that the steps before it have just changed, so their order is part of the
// hash value. The unsigned sums and differences wrap modulo 2^32.
void mix(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) {
    a -= c; a ^= rot(c, 4);  c += b;
    b -= a; b ^= rot(a, 6);  a += c;
    c -= b; c ^= rot(b, 8);  b += a;
    a -= c; a ^= rot(c, 16); c += b;
    b -= a; b ^= rot(a, 19); a += c;
    c -= b; c ^= rot(b, 4);  b += a;
}

void final(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) {
    c ^= b; c -= rot(b, 14);
    a ^= c; a -= rot(c, 11);
    b ^= a; b -= rot(a, 25);
    c ^= b; c -= rot(b, 16);
    a ^= c; a -= rot(c, 4);
    b ^= a; b -= rot(a, 14);
    c ^= b; c -= rot(b, 24);
}

// Bytes 01 02 03 04 give 0x04030201 on any machine, and k needs no alignment.
std::uint32_t mot(const std::uint8_t* k) {
    return k[0] | (std::uint32_t{k[1]} << 8) | (std::uint32_t{k[2]} << 16) | (std::uint32_t{k[3]} << 24);
}

}  // namespace

std::uint32_t hashlittle(const void* key, std::size_t length, std::uint32_t initval) {
    std::uint32_t a, b, c;
    // The length enters the starting state because the tail's zero bytes add nothing below:
    // without it, keys of one and two zero bytes would hash alike.
    a = b = c = 0xdeadbeefU + static_cast<std::uint32_t>(length) + initval;
    const auto* k = static_cast<const std::uint8_t*>(key);
    // The strict bound leaves 1 to 12 bytes of a non-empty key for the switch: 24 bytes mix once
    // and leave 12, and 25 mix twice and leave 1.
    while (length > 12) {
        a += mot(k);
        b += mot(k + 4);
        c += mot(k + 8);
        mix(a, b, c);
        length -= 12;
        k += 12;
    }
    // Each case falls into the next, down to byte 0, so no byte past the key is read. With 6 bytes
    // left, k[5] and k[4] go into b and the other four into a.
    switch (length) {
        case 12: c += std::uint32_t{k[11]} << 24; [[fallthrough]];
        case 11: c += std::uint32_t{k[10]} << 16; [[fallthrough]];
        case 10: c += std::uint32_t{k[9]} << 8; [[fallthrough]];
        case 9: c += k[8]; [[fallthrough]];
        case 8: b += std::uint32_t{k[7]} << 24; [[fallthrough]];
        case 7: b += std::uint32_t{k[6]} << 16; [[fallthrough]];
        case 6: b += std::uint32_t{k[5]} << 8; [[fallthrough]];
        case 5: b += k[4]; [[fallthrough]];
        case 4: a += std::uint32_t{k[3]} << 24; [[fallthrough]];
        case 3: a += std::uint32_t{k[2]} << 16; [[fallthrough]];
        case 2: a += std::uint32_t{k[1]} << 8; [[fallthrough]];
        case 1: a += k[0]; break;
        // Only an empty key gets here, and it skips the final scrambling.
        case 0: return c;
    }
    final(a, b, c);
    return c;
}

}  // namespace morvane::tree
