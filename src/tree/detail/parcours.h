// The walk order of the species-count map, worked out from hashes alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace morvane::tree::detail {

// Replays the map's slot layout (growth at three quarters, re-insertion in old slot order,
// linear probing) for keys given by index in first-insertion order: the layout depends only
// on the hashes and that order, so no label is hashed or compared again.
// Linear probing takes the first free slot from the key's home slot on; here each taken
// slot points past itself, and the search follows and shortens those pointers, so that a
// probe costs next to nothing however many keys share a home slot: labels from the user's
// file may well all collide.
class OrdreDeParcours {
public:
    // `cles` holds distinct key indices in insertion order, `hashes[c]` the map's hash of
    // key c. On return `ordre` holds the same indices in slot order.
    void Calculer(std::span<const std::int32_t> cles, std::span<const std::uint32_t> hashes,
                  std::vector<std::int32_t>& ordre) {
        m_cases.clear();
        std::size_t seuil = 0;
        for (std::size_t n = 0; n < cles.size(); ++n) {
            if (n >= seuil) seuil = agrandir(hashes);
            inserer(cles[n], hashes);
        }
        ordre.clear();
        for (const std::int32_t c : m_cases)
            if (c >= 0) ordre.push_back(c);
    }

private:
    void inserer(std::int32_t cle, std::span<const std::uint32_t> hashes) {
        const std::size_t l = m_cases.size();
        std::size_t i = libre(hashes[static_cast<std::size_t>(cle)] & (l - 1));
        if (i == l) i = libre(0);  // past the last slot: on from slot 0
        m_cases[i] = cle;
        m_suivant[i] = static_cast<std::uint32_t>(i + 1);
    }

    // The first free slot from i on, or the slot count when none is left before the end.
    // m_suivant[i] == i for a free slot (and for the end, l); a taken slot's pointer leads
    // further right. Every pointer followed is made to skip one more (path halving).
    std::size_t libre(std::size_t i) {
        while (m_suivant[i] != i) {
            const std::size_t suivant = m_suivant[i];
            m_suivant[i] = m_suivant[suivant];
            i = suivant;
        }
        return i;
    }

    // Returns the new growth threshold.
    std::size_t agrandir(std::span<const std::uint32_t> hashes) {
        const std::size_t l = m_cases.empty() ? 4 : 2 * m_cases.size();
        m_anciennes.assign(l, -1);
        m_anciennes.swap(m_cases);
        m_suivant.resize(l + 1);
        for (std::size_t i = 0; i <= l; ++i) m_suivant[i] = static_cast<std::uint32_t>(i);
        for (const std::int32_t c : m_anciennes)
            if (c >= 0) inserer(c, hashes);
        return l / 2 + l / 4;
    }

    std::vector<std::int32_t> m_cases;  // key index per slot, -1 when empty
    std::vector<std::int32_t> m_anciennes;
    std::vector<std::uint32_t> m_suivant;  // half the memory to walk; a build never has 2^30 species
};

}  // namespace morvane::tree::detail
