// The presorted orders' entries packed in as few bytes as their position and rank need:
// the orders are as large as the table's values, and a million specimens' positions and a
// character's ranks fit in five bytes, not eight.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace morvane::tree::detail {

static_assert(std::endian::native == std::endian::little, "packed entries are read as the low bytes of a word");

// An entry of a presorted order: a specimen, given by its position in the node's list, with
// the rank of its value among the character's distinct values.
struct EntreeDOrdre {
    std::int32_t position;
    std::int32_t rang;
};

// How a character's entries are packed: `largeur` bytes each (4, 5, 6 or 8), the position
// in the low `bitsPosition` bits, the rank above them.
struct Emballage {
    unsigned largeur = 8;
    unsigned bitsPosition = 32;

    // For positions below `positions` and ranks below `rangs`, both at most 2^31.
    static Emballage Pour(std::size_t positions, std::size_t rangs) {
        const auto bits = [](std::size_t n) { return static_cast<unsigned>(std::bit_width(n > 1 ? n - 1 : 1)); };
        Emballage e;
        e.bitsPosition = bits(positions);
        const unsigned octets = (e.bitsPosition + bits(rangs) + 7) / 8;
        e.largeur = octets <= 4 ? 4 : octets <= 6 ? octets : 8;
        return e;
    }
};

// Reading and writing entries of a width known at compile time: exactly their bytes, so
// that the stretches of two nodes built at once never share a byte that both touch. A word
// and its tail are moved apart, in registers: assembling them in memory would stall each
// read on its stores.
template <unsigned Largeur_>
struct Format {
    static constexpr unsigned Largeur = Largeur_;
    static_assert(Largeur == 4 || Largeur == 5 || Largeur == 6 || Largeur == 8);
    using Queue = std::conditional_t<Largeur == 5, std::uint8_t, std::uint16_t>;

    static EntreeDOrdre Lire(const std::byte* ordre, std::size_t i, unsigned bitsPosition) {
        return Entree(MotExact(ordre, i), bitsPosition);
    }
    // The entry's bytes, position in the low bitsPosition bits.
    static constexpr std::uint64_t Garde = Largeur == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * Largeur)) - 1;

    // The eight bytes from entry i's: above Garde, the start of the next entry, which must
    // lie in the stretch read. One load where Lire takes two.
    static std::uint64_t Mot(const std::byte* ordre, std::size_t i) {
        std::uint64_t x;
        std::memcpy(&x, ordre + i * Largeur, sizeof x);
        return x;
    }
    // Entry i as a word, exactly its bytes read.
    static std::uint64_t MotExact(const std::byte* ordre, std::size_t i) {
        const std::byte* p = ordre + i * Largeur;
        std::uint64_t x;
        if constexpr (Largeur == 8) {
            std::memcpy(&x, p, 8);
        } else {
            std::uint32_t mot;
            std::memcpy(&mot, p, 4);
            x = mot;
            if constexpr (Largeur > 4) {
                Queue queue;
                std::memcpy(&queue, p + 4, sizeof queue);
                x |= static_cast<std::uint64_t>(queue) << 32;
            }
        }
        return x;
    }

    // The entry of a word read by Mot or MotExact.
    static EntreeDOrdre Entree(std::uint64_t mot, unsigned bitsPosition) {
        return {static_cast<std::int32_t>(mot & ((std::uint64_t{1} << bitsPosition) - 1)),
                static_cast<std::int32_t>((mot & Garde) >> bitsPosition)};
    }

    static void Ecrire(std::byte* ordre, std::size_t i, EntreeDOrdre e, unsigned bitsPosition) {
        std::byte* p = ordre + i * Largeur;
        const std::uint64_t x = static_cast<std::uint64_t>(static_cast<std::uint32_t>(e.position)) |
                                static_cast<std::uint64_t>(static_cast<std::uint32_t>(e.rang)) << bitsPosition;
        if constexpr (Largeur == 8) {
            std::memcpy(p, &x, 8);
        } else {
            const auto mot = static_cast<std::uint32_t>(x);
            std::memcpy(p, &mot, 4);
            if constexpr (Largeur > 4) {
                const auto queue = static_cast<Queue>(x >> 32);
                std::memcpy(p + 4, &queue, sizeof queue);
            }
        }
    }
};

// f(std::integral_constant<unsigned, largeur>{}): the loops over entries are compiled for
// each width and chosen once per order.
template <class F>
decltype(auto) SelonLargeur(unsigned largeur, F&& f) {
    switch (largeur) {
        case 4: return f(std::integral_constant<unsigned, 4>{});
        case 5: return f(std::integral_constant<unsigned, 5>{});
        case 6: return f(std::integral_constant<unsigned, 6>{});
        default: return f(std::integral_constant<unsigned, 8>{});
    }
}

// The bytes that SeparerEntrees may write past Droite's entries.
inline constexpr std::size_t DepassementDeSeparation = 8;

// Gauche's entries of an order (those whose new place is not negative) kept in order at
// its front, Droite's in order in `droite`, each with its position on its side; returns
// Gauche's count. `droite` has room for n entries and DepassementDeSeparation bytes. The
// arguments are locals: the entries' byte stores may alias anything read through memory.
// `Inegal`: a side far smaller than the other, whose entries are then written alone, the
// branch on the side being well predicted.
template <class F, bool Inegal = false>
inline std::size_t SeparerEntrees(std::byte* entrees, std::size_t n, unsigned bits, const std::int32_t* places,
                                  std::byte* droite) {
    // Sides alike: written to both, only one of them kept; which one is as good as random,
    // and a branch on it would miss half the time. Gauche's slot is never past the entry read.
    // An entry is moved as a word: its rank kept in place, its position replaced.
    const std::uint64_t masque = (std::uint64_t{1} << bits) - 1, rang = F::Garde & ~masque;
    std::size_t g = 0;
    const auto separer = [&](std::size_t k, std::uint64_t x, auto ecrire) {
        const std::int32_t nouvelle = places[x & masque];
        const std::uint64_t y = (x & rang) | static_cast<std::uint32_t>(nouvelle ^ (nouvelle >> 31));  // ~nouvelle when negative
        if constexpr (Inegal) {
            if (nouvelle >= 0)
                ecrire(entrees, g++, y);
            else
                ecrire(droite, k - g, y);
        } else {
            ecrire(entrees, g, y);
            ecrire(droite, k - g, y);
            g += nouvelle >= 0;
        }
    };
    const auto exactement = [](std::byte* o, std::size_t i, std::uint64_t y) {
        std::memcpy(o + i * F::Largeur, &y, F::Largeur);
    };
    if (n == 0) return 0;
    if constexpr (F::Largeur == 5 || F::Largeur == 6) {
        // Five or six bytes read and stored as one word of eight, its tail written over by
        // the next entry: one load and two stores where there were two and four. The tail may
        // cover the entry after the one read, read before it; the last entry is read and
        // written exactly, so that nothing is read or lands past the order, on a node built
        // at once.
        const auto parMot = [](std::byte* o, std::size_t i, std::uint64_t y) {
            std::memcpy(o + i * F::Largeur, &y, sizeof y);
        };
        std::uint64_t x = n > 1 ? F::Mot(entrees, 0) : F::MotExact(entrees, 0);
        std::size_t k = 0;
        for (; k + 2 < n; ++k) {
            const std::uint64_t suivante = F::Mot(entrees, k + 1);
            separer(k, x, parMot);
            x = suivante;
        }
        if (n > 1) {
            const std::uint64_t derniere = F::MotExact(entrees, n - 1);
            separer(n - 2, x, parMot);
            x = derniere;
        }
        separer(n - 1, x, exactement);
    } else {
        for (std::size_t k = 0; k < n; ++k) separer(k, F::MotExact(entrees, k), exactement);
    }
    return g;
}

// A character's order at a node: a stretch of packed entries.
struct OrdreEmballe {
    std::byte* debut = nullptr;
    std::size_t taille = 0;  // entries
    Emballage emballage;

    std::size_t size() const { return taille; }
    bool empty() const { return taille == 0; }
    OrdreEmballe first(std::size_t n) const { return {debut, std::min(n, taille), emballage}; }
    OrdreEmballe subspan(std::size_t k) const {
        k = std::min(k, taille);
        return {debut + k * emballage.largeur, taille - k, emballage};
    }
    EntreeDOrdre operator[](std::size_t i) const {
        return SelonLargeur(emballage.largeur, [&](auto w) { return Format<w>::Lire(debut, i, emballage.bitsPosition); });
    }
    void Ecrire(std::size_t i, EntreeDOrdre e) const {
        SelonLargeur(emballage.largeur, [&](auto w) { Format<w>::Ecrire(debut, i, e, emballage.bitsPosition); });
    }
};

}  // namespace morvane::tree::detail
