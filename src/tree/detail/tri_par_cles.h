// A stable sort of records by an unsigned 64-bit key, a byte at a time from the lowest.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace morvane::tree::detail {

// Sorts v by cle(x), equal keys in their order; `tampon` is working room. Each of the eight
// passes moves every record once; a byte that every key shares is passed over (values of
// one character share their leading bytes). The records are cut into `parties` stretches,
// each counted and moved by pourChaque(parties, f), which may run f(p) for the stretches
// at once: each stretch moves its records to places of its own, so that one list's sort
// shares the threads and only one list's working room is taken at a time.
template <class T, class Cle, class PourChaque>
void TrierParCles(std::vector<T>& v, std::vector<T>& tampon, Cle&& cle, std::size_t parties, PourChaque&& pourChaque) {
    using Comptes = std::array<std::size_t, 256>;
    const std::size_t n = v.size();
    if (n == 0) return;
    parties = std::clamp<std::size_t>(parties, 1, n);
    const auto debutDe = [&](std::size_t p) { return n * p / parties; };
    const auto octet = [&](const T& x, std::size_t o) { return (cle(x) >> (8 * o)) & 0xFF; };

    // Every byte counted once over all records: which bytes all keys share.
    std::vector<std::array<Comptes, 8>> tous(parties, std::array<Comptes, 8>{});
    pourChaque(parties, [&](std::size_t p) {
        for (std::size_t i = debutDe(p); i < debutDe(p + 1); ++i) {
            const std::uint64_t k = cle(v[i]);
            for (std::size_t o = 0; o < 8; ++o) ++tous[p][o][(k >> (8 * o)) & 0xFF];
        }
    });
    std::array<Comptes, 8> total{};
    for (const auto& t : tous)
        for (std::size_t o = 0; o < 8; ++o)
            for (std::size_t b = 0; b < 256; ++b) total[o][b] += t[o][b];

    tampon.resize(n);
    std::vector<Comptes> place(parties);
    bool recompter = false;  // once records have moved, each stretch's counts are its new records' (one
                             // stretch's are the whole list's, whatever the order)
    for (std::size_t o = 0; o < 8; ++o) {
        if (total[o][octet(v.front(), o)] == n) continue;
        if (recompter && parties > 1) {
            pourChaque(parties, [&](std::size_t p) {
                Comptes& c = tous[p][o];
                c.fill(0);
                for (std::size_t i = debutDe(p); i < debutDe(p + 1); ++i) ++c[octet(v[i], o)];
            });
        }
        // Stretch p's records of byte b go after every record of a lower byte and those of
        // byte b in the stretches before p.
        std::size_t somme = 0;
        for (std::size_t b = 0; b < 256; ++b)
            for (std::size_t p = 0; p < parties; ++p) {
                place[p][b] = somme;
                somme += tous[p][o][b];
            }
        pourChaque(parties, [&](std::size_t p) {
            Comptes& d = place[p];
            for (std::size_t i = debutDe(p); i < debutDe(p + 1); ++i) tampon[d[octet(v[i], o)]++] = v[i];
        });
        v.swap(tampon);
        recompter = true;
    }
}

// The same on the calling thread alone.
template <class T, class Cle>
void TrierParCles(std::vector<T>& v, std::vector<T>& tampon, Cle&& cle) {
    TrierParCles(v, tampon, cle, 1, [](std::size_t parties, auto&& f) {
        for (std::size_t p = 0; p < parties; ++p) f(p);
    });
}

}  // namespace morvane::tree::detail
