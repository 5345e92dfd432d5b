// Blocks of an array go back to the system once all their bytes are dead, from whichever
// thread killed the last, and not before: a given-back block reads as zeros.
#include "tree/detail/liberation_par_blocs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace morvane::tree::detail {
namespace {

TEST(LiberationParBlocs, RendLesBlocsEntierementMorts) {
    constexpr std::size_t bloc = LiberationParBlocs::octetsParBloc;
    std::vector<std::byte> memoire(13 * bloc, std::byte{0xFF});
    // An array that starts and ends inside blocks, a third of a block into one wherever the
    // allocator put the memory: the stretch kept alive below then lies inside one block.
    const auto decalage = (bloc - reinterpret_cast<std::uintptr_t>(memoire.data()) % bloc) % bloc;
    std::byte* const debut = memoire.data() + decalage + bloc / 3;
    const std::size_t taille = 10 * bloc;
    LiberationParBlocs liberation(debut, taille);

    // Stretches of every length from 1 to 999 bytes, killed in any order by two threads,
    // all but the one that holds `vivant`.
    std::vector<std::pair<std::size_t, std::size_t>> tranches;
    for (std::size_t o = 0, l = 1; o < taille; o += l, l = l % 999 + 1) tranches.emplace_back(o, std::min(l, taille - o));
    std::shuffle(tranches.begin(), tranches.end(), std::mt19937(5));
    const std::size_t vivant = 4 * bloc + 17;
    const auto garde = std::find_if(tranches.begin(), tranches.end(),
                                    [&](const auto& t) { return t.first <= vivant && vivant < t.first + t.second; });
    const auto restante = *garde;
    tranches.erase(garde);
    const auto tuer = [&](std::size_t de, std::size_t pas) {
        for (std::size_t i = de; i < tranches.size(); i += pas) liberation.Mourir(debut + tranches[i].first, tranches[i].second);
    };
    std::thread autre(tuer, 1, 2);
    tuer(0, 2);
    autre.join();

    // The block of an address, counted from the memory's start, which is not aligned.
    const auto blocDe = [&](const std::byte* p) { return reinterpret_cast<std::uintptr_t>(p) / bloc; };
    const auto premierEntier = blocDe(debut + bloc - 1), finEntiers = blocDe(debut + taille);
    const auto lu = [&](std::uintptr_t b, std::byte attendu) {
        for (std::size_t i = 0; i < memoire.size(); ++i)
            if (blocDe(memoire.data() + i) == b && memoire[i] != attendu) return false;
        return true;
    };
    for (auto b = blocDe(memoire.data()); b <= blocDe(memoire.data() + memoire.size() - 1); ++b) {
        const bool entier = b >= premierEntier && b < finEntiers;
        const bool tenu = b == blocDe(debut + vivant);
        EXPECT_TRUE(lu(b, entier && !tenu ? std::byte{0} : std::byte{0xFF})) << "bloc " << b - premierEntier;
    }

    liberation.Mourir(debut + restante.first, restante.second);
    EXPECT_TRUE(lu(blocDe(debut + vivant), std::byte{0}));
}

}  // namespace
}  // namespace morvane::tree::detail
