// The radix sort gives what a stable sort by the same keys gives, whichever bits the keys
// share, and the value keys order doubles as their values do.
#include "tree/detail/tri_par_cles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "dataset/cle_ordonnee.h"

namespace morvane::tree::detail {
namespace {

// Two records with the same key but a different ordre compare unequal, so the comparisons of whole
// vectors below fail when equal keys change places, not just when keys are out of order.
struct Enregistrement {
    std::uint64_t cle;
    int ordre;
    bool operator==(const Enregistrement&) const = default;
};

TEST(TriParCles, CommeUnTriStable) {
    std::mt19937_64 alea(3);
    const struct {
        const char* nom;
        std::uint64_t masque;  // the bits where keys differ
    } cas[] = {
        {"toutes les clés égales", 0},
        {"un octet bas", 0xFF},
        {"octets épars", 0x00FF0000F0000F00},
        {"bits à cheval sur deux chiffres, et le plus haut", 0x8000000000001C00},
        {"clés entières", ~std::uint64_t{0}},
    };
    for (const auto& c : cas) {
        std::vector<Enregistrement> v;
        // The mask leaves random bits only where the keys may differ, and the OR sets bits 56 to
        // 61 in every key. With a mask of 0, all 5000 keys are 0x3F00000000000000 and ordre must
        // come out as 0, 1, 2 and so on.
        for (int i = 0; i < 5000; ++i) v.push_back({(alea() & c.masque) | 0x3F00000000000000, i});
        std::vector<Enregistrement> attendu = v;
        std::stable_sort(attendu.begin(), attendu.end(),
                         [](const Enregistrement& a, const Enregistrement& b) { return a.cle < b.cle; });
        // One buffer serves every sort of the case, so the later calls start with whatever the
        // earlier ones left in it.
        std::vector<Enregistrement> tampon;
        std::vector<Enregistrement> seul = v;
        TrierParCles(seul, tampon, [](const Enregistrement& x) { return x.cle; });
        EXPECT_EQ(seul, attendu) << c.nom;
        // In stretches, run in reverse order as another thread might, by digits of either
        // width: the same order.
        const auto alEnvers = [](std::size_t n, auto&& f) {
            // The test comes before the decrement: for n = 3 the calls are f(2), f(1), f(0), and
            // for n = 0 there is none.
            for (std::size_t p = n; p-- > 0;) f(p);
        };
        const auto cle = [](const Enregistrement& x) { return x.cle; };
        // 5000 is not a multiple of 3 or 7, so those stretches cannot all have the same length.
        for (const std::size_t parties : {1, 2, 3, 7}) {
            std::vector<Enregistrement> w = v;
            TrierParChiffres<8>(w, tampon, cle, parties, alEnvers);
            EXPECT_EQ(w, attendu) << c.nom << ", " << parties << " parties, chiffres de 8 bits";
            w = v;
            TrierParChiffres<11>(w, tampon, cle, parties, alEnvers);
            EXPECT_EQ(w, attendu) << c.nom << ", " << parties << " parties, chiffres de 11 bits";
        }
    }
}

TEST(TriParCles, ClesDesValeurs) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double plusGrand = std::numeric_limits<double>::max();
    const std::vector<double> croissantes{-inf, -plusGrand, -2.5, -1, -1e-300, -0.0, 0.0, 1e-300, 1, 2.5, plusGrand, inf};
    for (std::size_t i = 0; i < croissantes.size(); ++i) {
        // The sign is compared apart because -0.0 == 0.0: the equality below would accept a zero
        // that lost its sign.
        EXPECT_EQ(std::signbit(dataset::ValeurDeCle(dataset::CleOrdonnee(croissantes[i]))), std::signbit(croissantes[i]));
        EXPECT_EQ(dataset::ValeurDeCle(dataset::CleOrdonnee(croissantes[i])), croissantes[i]);
        if (i > 0) {
            // Strictly less, even from -0.0 to 0.0: the two zeros are equal as doubles but have
            // distinct keys.
            EXPECT_LT(dataset::CleOrdonnee(croissantes[i - 1]), dataset::CleOrdonnee(croissantes[i])) << croissantes[i];
        }
    }
}

}  // namespace
}  // namespace morvane::tree::detail
