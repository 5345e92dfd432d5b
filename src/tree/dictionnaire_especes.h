// The species-count map: an open-addressing hash table keyed by species label
// whose walk order (slot 0 upward) decides ties between species and the order in
// which impurity terms are summed. Its layout is therefore part of the behaviour:
// lookup3 over the label's UTF-16 code units, 31-bit hash plus one, growth at
// three quarters with re-insertion in old slot order, linear probing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane::tree {

// The map's hash of a label (UTF-8 in, hashed as UTF-16 little-endian bytes).
std::uint32_t HashEspece(std::string_view label);

template <class V>
class DictionnaireEspeces {
public:
    // The value of a key, or null when absent.
    V* Trouver(std::string_view cle) { return trouver(cle, HashEspece(cle)); }

    // The value of a key, inserted with `initiale` when absent.
    V& Obtenir(std::string_view cle, V initiale = V{}) {
        const std::uint32_t h = HashEspece(cle);
        if (V* v = trouver(cle, h)) return *v;
        if (m_compte >= m_seuil) agrandir();
        Case& c = m_cases[sonder(h)];
        c = Case{true, h, std::string(cle), std::move(initiale)};
        ++m_compte;
        return c.valeur;
    }

    std::size_t Taille() const { return m_compte; }

    // Visits (key, value) in slot order.
    template <class F>
    void Parcourir(F&& f) const {
        for (const Case& c : m_cases)
            if (c.occupee) f(c.cle, c.valeur);
    }

private:
    struct Case {
        bool occupee = false;
        std::uint32_t hash = 0;
        std::string cle;
        V valeur{};
    };

    V* trouver(std::string_view cle, std::uint32_t h) {
        if (m_cases.empty()) return nullptr;
        const std::size_t masque = m_cases.size() - 1;
        for (std::size_t i = h & masque;; i = (i + 1) & masque) {
            Case& c = m_cases[i];
            if (!c.occupee) return nullptr;
            if (c.hash == h && c.cle == cle) return &c.valeur;
        }
    }

    std::size_t sonder(std::uint32_t h) const {
        const std::size_t masque = m_cases.size() - 1;
        std::size_t i = h & masque;
        while (m_cases[i].occupee) i = (i + 1) & masque;
        return i;
    }

    void agrandir() {
        const std::size_t l = m_cases.empty() ? 4 : 2 * m_cases.size();
        std::vector<Case> anciennes(l);
        anciennes.swap(m_cases);
        m_seuil = l / 2 + l / 4;
        for (Case& c : anciennes)
            if (c.occupee) m_cases[sonder(c.hash)] = std::move(c);
    }

    std::vector<Case> m_cases;  // L slots, L a power of two (or none)
    std::size_t m_compte = 0;
    std::size_t m_seuil = 0;
};

}  // namespace morvane::tree
