// A stable sort of records by an unsigned 64-bit key, a digit at a time from the lowest.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace morvane::tree::detail {

// Sorts v by cle(x), equal keys in their order; `tampon` is working room. Each pass moves
// every record once by a digit of BitsParChiffre bits; a digit that every key shares is
// passed over (values of one character share their leading bits). The records are cut into
// `parties` stretches, each counted and moved by pourChaque(parties, f), which may run f(p)
// for the stretches at once: each stretch moves its records to places of its own, so that
// one list's sort shares the threads and only one list's working room is taken at a time.
template <unsigned BitsParChiffre, class T, class Cle, class PourChaque>
void TrierParChiffres(std::vector<T>& v, std::vector<T>& tampon, Cle&& cle, std::size_t parties,
                      PourChaque&& pourChaque) {
    constexpr unsigned bitsParChiffre = BitsParChiffre;
    constexpr std::size_t chiffres = (64 + bitsParChiffre - 1) / bitsParChiffre;
    constexpr std::size_t valeursDuChiffre = std::size_t{1} << bitsParChiffre;
    using Comptes = std::array<std::size_t, valeursDuChiffre>;
    const std::size_t n = v.size();
    if (n == 0) return;
    parties = std::clamp<std::size_t>(parties, 1, n);
    const auto debutDe = [&](std::size_t p) { return n * p / parties; };
    const auto chiffre = [](std::uint64_t k, std::size_t o) {
        return (k >> (bitsParChiffre * o)) & (valeursDuChiffre - 1);
    };
    const auto chiffreDe = [&](const T& x, std::size_t o) { return chiffre(cle(x), o); };

    // Every digit counted once over all records: which digits all keys share.
    std::vector<std::array<Comptes, chiffres>> tous(parties);
    pourChaque(parties, [&](std::size_t p) {
        for (std::size_t i = debutDe(p); i < debutDe(p + 1); ++i) {
            const std::uint64_t k = cle(v[i]);
            for (std::size_t o = 0; o < chiffres; ++o) ++tous[p][o][chiffre(k, o)];
        }
    });
    std::vector<Comptes> total(chiffres);  // on the heap: a thread's stack is small
    for (const auto& t : tous)
        for (std::size_t o = 0; o < chiffres; ++o)
            for (std::size_t b = 0; b < valeursDuChiffre; ++b) total[o][b] += t[o][b];

    tampon.resize(n);
    std::vector<Comptes> place(parties);
    bool recompter = false;  // once records have moved, each stretch's counts are its new records' (one
                             // stretch's are the whole list's, whatever the order)
    for (std::size_t o = 0; o < chiffres; ++o) {
        if (total[o][chiffreDe(v.front(), o)] == n) continue;
        if (recompter && parties > 1) {
            pourChaque(parties, [&](std::size_t p) {
                Comptes& c = tous[p][o];
                c.fill(0);
                for (std::size_t i = debutDe(p); i < debutDe(p + 1); ++i) ++c[chiffreDe(v[i], o)];
            });
        }
        // Stretch p's records of digit b go after every record of a lower digit and those of
        // digit b in the stretches before p.
        std::size_t somme = 0;
        for (std::size_t b = 0; b < valeursDuChiffre; ++b)
            for (std::size_t p = 0; p < parties; ++p) {
                place[p][b] = somme;
                somme += tous[p][o][b];
            }
        pourChaque(parties, [&](std::size_t p) {
            Comptes& d = place[p];
            for (std::size_t i = debutDe(p); i < debutDe(p + 1); ++i) tampon[d[chiffreDe(v[i], o)]++] = v[i];
        });
        v.swap(tampon);
        recompter = true;
    }
}

// TrierParChiffres by digits of eleven bits for a long list, fewer passes whose counts still
// stay in the cache; of eight for a short one, whose counts of eleven bits would outweigh
// its records.
template <class T, class Cle, class PourChaque>
void TrierParCles(std::vector<T>& v, std::vector<T>& tampon, Cle&& cle, std::size_t parties, PourChaque&& pourChaque) {
    constexpr std::size_t longue = std::size_t{1} << 16;
    if (v.size() >= longue)
        TrierParChiffres<11>(v, tampon, cle, parties, pourChaque);
    else
        TrierParChiffres<8>(v, tampon, cle, parties, pourChaque);
}

// The same on the calling thread alone.
template <class T, class Cle>
void TrierParCles(std::vector<T>& v, std::vector<T>& tampon, Cle&& cle) {
    TrierParCles(v, tampon, cle, 1, [](std::size_t parties, auto&& f) {
        for (std::size_t p = 0; p < parties; ++p) f(p);
    });
}

}  // namespace morvane::tree::detail
