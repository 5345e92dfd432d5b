// The tuning of the split search: sizes past which it takes another way to the same tree.
// None of it changes the tree or the error a build ends with.
#pragma once

#include <algorithm>
#include <cstddef>

namespace morvane::tree {

struct ReglagesRecherche {
    // A node of at least this many specimens shares its search among the threads, and a
    // subtree of at least this many is a task of its own: below that size, a task costs
    // more than it saves.
    std::size_t specimensParTache = 2048;
    // A build of at most this many species (and at most 2^16) numbers a node's species in
    // two bytes each rather than four, so that a large node's numbers stay in the cache.
    std::size_t especesSurDeuxOctets = std::size_t{1} << 16;
    // A sweep of at least this many specimens moves its species counts alone between the
    // cuts it reaches, and works out their sums again at each, because a large node
    // reaches few cuts.
    std::size_t entreesPourDifferer = std::size_t{1} << 14;
    // A presort of at least this many specimens gathers four characters' keys from each
    // record at once, and one of twice as many gathers eight, so that a large table's
    // records are read fewer times.
    std::size_t specimensParBlocDeCaracteres = std::size_t{1} << 18;
    // A node of at least this many specimens takes the first half of every character's
    // sweep before any second half, on one thread too: the best score that some cut is
    // then sure of spares the exact scores of most cuts. A smaller node sweeps its
    // characters one after the other, and stops at a cut that nothing beats.
    std::size_t specimensEnDeuxTemps = 256;

    // Whether a node (or subtree) of n specimens is worth sharing among `fils` threads.
    bool Partager(std::size_t n, std::size_t fils) const {
        return fils > 1 && n >= std::max<std::size_t>(specimensParTache, 1);
    }
    // Whether a build of this many species numbers a node's species in two bytes.
    bool EspecesSurDeuxOctets(std::size_t especes) const {
        return especes <= std::min(especesSurDeuxOctets, std::size_t{1} << 16);
    }
    // Whether a sweep of this many entries moves its counts alone between its cuts.
    bool Differer(std::size_t entrees) const { return entrees >= entreesPourDifferer; }
    // The number of characters whose keys a presort of this many specimens gathers at once.
    std::size_t CaracteresParBloc(std::size_t specimens) const {
        return specimens / 2 >= specimensParBlocDeCaracteres ? 8 : specimens >= specimensParBlocDeCaracteres ? 4 : 1;
    }
    // Whether the search of a node of n specimens on `fils` threads takes every first half
    // before any second half.
    bool EnDeuxTemps(std::size_t n, std::size_t fils) const {
        return Partager(n, fils) || n >= specimensEnDeuxTemps;
    }
};

}  // namespace morvane::tree
