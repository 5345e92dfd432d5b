// A character's gap test by ranks tells, from the ranks of two distinct values alone,
// whether a cut between them clears the minimal gap.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "tree/ecart.h"

namespace morvane::tree::detail {

// RangsAdmis holds the gap test between the ranks of a character's distinct values. The
// test is monotone in the right-hand value, except where a value at the largest double or
// beyond stands for -1. Below those extreme ranks, rank s > r clears the gap above rank r
// exactly when s >= premierAdmis[r].
struct RangsAdmis {
    std::int32_t rangExtreme = 0;  // It is the first rank at the largest double or beyond.

    // PremierAdmis serves r below rangExtreme. From rangExtreme on, the tables hold r + 1,
    // the first rank past r whose cut a sweep must test on the values.
    std::int32_t PremierAdmis(std::int32_t r) const {
        const auto i = static_cast<std::size_t>(r);
        return large.empty() ? r + 1 + au16[i] : large[i];
    }

    // Admis tells whether rank droite clears the gap above rank gauche, for
    // gauche < droite < rangExtreme. The first admissible ranks of the ends of gauche's block
    // tell most cases and stay in the cache, because a small node's sweep tests ranks far
    // apart and would read each entry of the full table from main memory.
    bool Admis(std::int32_t gauche, std::int32_t droite) const {
        if (!grossier.empty()) {
            const std::size_t b = static_cast<std::size_t>(gauche) / RangsParBloc;
            if (droite >= grossier[b + 1]) return true;
            if (droite < grossier[b]) return false;
        }
        return droite >= PremierAdmis(gauche);
    }

    // AucunEcartEntre tells whether no two ranks from premier to dernier (premier < dernier)
    // clear the gap, as happens when dernier does not clear it above premier and
    // premierAdmis never decreases.
    bool AucunEcartEntre(std::int32_t premier, std::int32_t dernier) const {
        return croissant && dernier < rangExtreme && !Admis(premier, dernier);
    }

    // au16 holds premierAdmis[r] - r - 1 in two bytes when every rank's value fits, as it
    // does unless the gap spans tens of thousands of values. Each character has such a
    // table, as long as its values.
    std::vector<std::uint16_t> au16;
    std::vector<std::int32_t> large;  // It holds premierAdmis itself otherwise.

    // When premierAdmis never decreases (no value stands for -1 above a lower one), grossier
    // holds at b the premierAdmis of block b's first rank, and past the last block that of
    // the last rank. Every rank of block b has its premierAdmis between grossier[b] and
    // grossier[b + 1].
    static constexpr std::size_t RangsParBloc = 64;
    std::vector<std::int32_t> grossier;
    bool croissant = false;  // It holds when premierAdmis never decreases.
};

// AdmettreRangs builds the test from the distinct values ascending, valeur(r) for r below
// `distinctes`. One pointer moving up finds the first rank that clears the gap, and only a
// left value standing for -1 (at or beyond minus the largest double) sends it back. The
// ranks are cut into `parties` stretches run by pourChaque(parties, f), which may run f(p)
// for the stretches at once. Each stretch's pointer starts afresh past its first rank, and
// finds there the rank that the pointer carried from the stretch before would have found.
template <class Valeur, class PourChaque>
RangsAdmis AdmettreRangs(std::size_t distinctes, Valeur&& valeur, double ecart, std::size_t parties,
                         PourChaque&& pourChaque) {
    constexpr double plusGrand = std::numeric_limits<double>::max();
    RangsAdmis a;
    std::size_t extreme = distinctes;
    while (extreme > 0 && valeur(extreme - 1) >= plusGrand) --extreme;
    a.rangExtreme = static_cast<std::int32_t>(extreme);
    std::vector<std::int32_t> premierAdmis(distinctes);
    for (std::size_t r = extreme; r < distinctes; ++r) premierAdmis[r] = static_cast<std::int32_t>(r + 1);
    constexpr std::int32_t court = std::numeric_limits<std::uint16_t>::max();
    parties = std::clamp<std::size_t>(parties, 1, std::max<std::size_t>(extreme, 1));
    const auto debutDe = [&](std::size_t p) { return extreme * p / parties; };
    // Each stretch notes whether its ranks' premierAdmis never decreases, and whether each
    // fits in two bytes.
    std::vector<char> croissants(parties), courts(parties);
    pourChaque(parties, [&](std::size_t p) {
        std::size_t k = 0;
        long double bornePrecedente = -std::numeric_limits<long double>::infinity();
        bool croissant = true, court2 = true;
        for (std::size_t r = debutDe(p); r < debutDe(p + 1); ++r) {
            const double v = valeur(r);
            const long double borne =
                static_cast<long double>(v > -plusGrand ? v : -1) + static_cast<long double>(ecart);
            if (borne < bornePrecedente) k = 0;
            k = std::max(k, r + 1);
            while (k < extreme && !(static_cast<long double>(valeur(k)) > borne)) ++k;
            premierAdmis[r] = static_cast<std::int32_t>(k);
            if (r > debutDe(p)) croissant = croissant && premierAdmis[r - 1] <= premierAdmis[r];
            court2 = court2 && premierAdmis[r] - static_cast<std::int32_t>(r) - 1 <= court;
            bornePrecedente = borne;
        }
        croissants[p] = croissant;
        courts[p] = court2;
    });
    a.croissant = std::ranges::all_of(croissants, [](char c) { return c != 0; });
    for (std::size_t p = 1; p < parties && a.croissant; ++p)
        if (const std::size_t r = debutDe(p); r > 0 && r < extreme) a.croissant = premierAdmis[r - 1] <= premierAdmis[r];
    if (extreme > RangsAdmis::RangsParBloc && a.croissant) {
        const std::size_t blocs = (extreme + RangsAdmis::RangsParBloc - 1) / RangsAdmis::RangsParBloc;
        a.grossier.resize(blocs + 1);
        for (std::size_t b = 0; b < blocs; ++b) a.grossier[b] = premierAdmis[b * RangsAdmis::RangsParBloc];
        a.grossier[blocs] = premierAdmis[extreme - 1];
    }
    if (!std::ranges::all_of(courts, [](char c) { return c != 0; })) {
        a.large = std::move(premierAdmis);
        return a;
    }
    a.au16.resize(distinctes);
    const auto debutTable = [&](std::size_t p) { return distinctes * p / parties; };
    pourChaque(parties, [&](std::size_t p) {
        for (std::size_t r = debutTable(p); r < debutTable(p + 1); ++r)
            a.au16[r] = static_cast<std::uint16_t>(premierAdmis[r] - static_cast<std::int32_t>(r) - 1);
    });
    return a;
}

// This overload builds the same test on the calling thread alone, in one stretch.
template <class Valeur>
RangsAdmis AdmettreRangs(std::size_t distinctes, Valeur&& valeur, double ecart) {
    return AdmettreRangs(distinctes, valeur, ecart, 1, [](std::size_t parties, auto&& f) {
        for (std::size_t p = 0; p < parties; ++p) f(p);
    });
}

}  // namespace morvane::tree::detail
