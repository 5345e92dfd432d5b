// Packed order entries: the width follows the largest position and rank, every entry
// reads back as written, and writing one leaves its neighbours' bytes alone.
#include "tree/detail/ordre_emballe.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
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

}  // namespace
}  // namespace morvane::tree::detail
