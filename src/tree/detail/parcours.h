// The walk order of the species-count map, worked out from hashes alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace morvane::tree::detail {

// Replays the map's slot layout (growth at three quarters, re-insertion in old slot
// order, linear probing) for keys given by index in first-insertion order: the layout
// depends only on the hashes and that order, so no label is hashed or compared again.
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
            m_cases[sonder(hashes[cles[n]])] = cles[n];
        }
        ordre.clear();
        for (const std::int32_t c : m_cases)
            if (c >= 0) ordre.push_back(c);
    }

private:
    std::size_t sonder(std::uint32_t h) const {
        const std::size_t masque = m_cases.size() - 1;
        std::size_t i = h & masque;
        while (m_cases[i] >= 0) i = (i + 1) & masque;
        return i;
    }

    // Returns the new growth threshold.
    std::size_t agrandir(std::span<const std::uint32_t> hashes) {
        const std::size_t l = m_cases.empty() ? 4 : 2 * m_cases.size();
        m_anciennes.assign(l, -1);
        m_anciennes.swap(m_cases);
        for (const std::int32_t c : m_anciennes)
            if (c >= 0) m_cases[sonder(hashes[c])] = c;
        return l / 2 + l / 4;
    }

    std::vector<std::int32_t> m_cases;  // key index per slot, -1 when empty
    std::vector<std::int32_t> m_anciennes;
};

}  // namespace morvane::tree::detail
