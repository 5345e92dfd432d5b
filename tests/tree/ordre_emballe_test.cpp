// Packed order entries: the width follows the largest position and rank, every entry
// reads back as written, and writing one leaves its neighbours' bytes alone; an order split
// in place writes nothing past its own entries.
#include "tree/detail/ordre_emballe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace morvane::tree::detail {
namespace {

TEST(OrdreEmballe, LargeurEtRelecture) {
    const struct {
        std::size_t positions, rangs;
        unsigned largeur;
    } cas[] = {
        {1, 1, 4},
        {std::size_t{1} << 16, std::size_t{1} << 16, 4},  // 16 + 16 bits
        {(std::size_t{1} << 16) + 1, std::size_t{1} << 16, 5},
        {1'000'000, 255'061, 5},  // a million specimens
        {std::size_t{1} << 24, std::size_t{1} << 24, 6},
        {(std::size_t{1} << 24) + 1, std::size_t{1} << 24, 8},
        {std::size_t{1} << 31, std::size_t{1} << 31, 8},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(testing::Message() << c.positions << " positions, " << c.rangs << " rangs");
        const Emballage e = Emballage::Pour(c.positions, c.rangs);
        EXPECT_EQ(e.largeur, c.largeur);
        const auto pmax = static_cast<std::int32_t>(c.positions - 1), rmax = static_cast<std::int32_t>(c.rangs - 1);
        const EntreeDOrdre entrees[] = {{0, 0}, {pmax, rmax}, {pmax, 0}, {0, rmax}, {pmax / 3, rmax / 2}};
        constexpr std::size_t n = std::size(entrees);
        // Filled with a pattern: an entry written touches its own bytes only.
        std::vector<std::byte> octets(n * 3 * e.largeur, std::byte{0xA5});
        const OrdreEmballe ordre{octets.data(), 3 * n, e};
        for (std::size_t k = 0; k < n; ++k) ordre.Ecrire(3 * k + 1, entrees[k]);
        for (std::size_t k = 0; k < n; ++k) {
            EXPECT_EQ(ordre[3 * k + 1].position, entrees[k].position);
            EXPECT_EQ(ordre[3 * k + 1].rang, entrees[k].rang);
        }
        for (std::size_t i = 0; i < octets.size(); ++i) {
            if (i / e.largeur % 3 == 1) continue;
            EXPECT_EQ(octets[i], std::byte{0xA5}) << "octet " << i;
        }
        EXPECT_EQ(ordre.subspan(3)[1].rang, entrees[1].rang);
    }
}

// Each side's entries in order with their new positions, and no byte written past the order
// (another node's entries) nor past Droite's room, whichever side each entry takes: all
// Gauche, all Droite, by turns, at random.
TEST(OrdreEmballe, SeparerSansDepasser) {
    std::mt19937 alea(11);
    const std::pair<std::size_t, std::size_t> positionsEtRangs[] = {
        {std::size_t{1} << 16, std::size_t{1} << 10},  // 4 bytes
        {std::size_t{1} << 16, std::size_t{1} << 20},  // 5
        {std::size_t{1} << 16, std::size_t{1} << 31},  // 6
        {std::size_t{1} << 24, std::size_t{1} << 31},  // 8
    };
    for (const auto& [positions, rangs] : positionsEtRangs) {
        const Emballage e = Emballage::Pour(positions, rangs);
        for (const std::size_t n : {0, 1, 2, 3, 9, 40}) {
            // Each pattern split as for sides alike, and as for one far smaller than the other.
            for (int cas = 0; cas < 8; ++cas) {
                const int motif = cas % 4;
                const bool inegal = cas >= 4;
                SCOPED_TRACE(testing::Message() << "largeur " << e.largeur << ", " << n << " entrées, motif " << motif
                                                << (inegal ? ", inégal" : ""));
                constexpr std::byte garde{0xA5};
                std::vector<std::byte> octets((n + 4) * e.largeur, garde);
                std::vector<std::byte> droite(n * e.largeur + DepassementDeSeparation + 16, garde);
                const OrdreEmballe ordre{octets.data(), n, e};
                std::vector<std::int32_t> places(n);
                std::vector<EntreeDOrdre> attenduG, attenduD;
                for (std::size_t k = 0; k < n; ++k) {
                    const auto rang = static_cast<std::int32_t>(rangs - 1 - k);
                    ordre.Ecrire(k, {static_cast<std::int32_t>(n - 1 - k), rang});  // positions reversed
                    const bool aGauche = motif == 0 || (motif == 2 && k % 2 == 0) || (motif == 3 && alea() % 2 == 0);
                    const auto position = static_cast<std::size_t>(n - 1 - k);
                    if (aGauche) {
                        places[position] = static_cast<std::int32_t>(attenduG.size());
                        attenduG.push_back({places[position], rang});
                    } else {
                        places[position] = ~static_cast<std::int32_t>(attenduD.size());
                        attenduD.push_back({static_cast<std::int32_t>(attenduD.size()), rang});
                    }
                }
                // Also split in a heap block of exactly the order's bytes, where the sanitizer
                // build sees any read or write past them.
                std::vector<std::byte> exacts(octets.begin(), octets.begin() + static_cast<std::ptrdiff_t>(n * e.largeur));
                std::vector<std::byte> droiteExacte(n * e.largeur + DepassementDeSeparation);
                const auto separer = [&](std::byte* o, std::byte* d) {
                    return SelonLargeur(e.largeur, [&](auto w) {
                        return inegal ? SeparerEntrees<Format<w>, true>(o, n, e.bitsPosition, places.data(), d)
                                      : SeparerEntrees<Format<w>>(o, n, e.bitsPosition, places.data(), d);
                    });
                };
                const std::size_t g = separer(octets.data(), droite.data());
                ASSERT_EQ(separer(exacts.data(), droiteExacte.data()), g);
                EXPECT_TRUE(std::equal(exacts.begin(), exacts.end(), octets.begin()));
                EXPECT_TRUE(std::equal(droiteExacte.begin(), droiteExacte.begin() + static_cast<std::ptrdiff_t>((n - g) * e.largeur),
                                       droite.begin()));
                ASSERT_EQ(g, attenduG.size());
                const OrdreEmballe lueD{droite.data(), attenduD.size(), e};
                for (std::size_t k = 0; k < g; ++k) {
                    EXPECT_EQ(ordre[k].position, attenduG[k].position) << k;
                    EXPECT_EQ(ordre[k].rang, attenduG[k].rang) << k;
                }
                for (std::size_t k = 0; k < attenduD.size(); ++k) {
                    EXPECT_EQ(lueD[k].position, attenduD[k].position) << k;
                    EXPECT_EQ(lueD[k].rang, attenduD[k].rang) << k;
                }
                for (std::size_t i = n * e.largeur; i < octets.size(); ++i) EXPECT_EQ(octets[i], garde) << "octet " << i;
                for (std::size_t i = attenduD.size() * e.largeur + DepassementDeSeparation; i < droite.size(); ++i)
                    EXPECT_EQ(droite[i], garde) << "octet " << i << " de Droite";
            }
        }
    }
}

}  // namespace
}  // namespace morvane::tree::detail
