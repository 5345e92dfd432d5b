// Interned species labels and walk-order counts.
#include "tree/detail/especes.h"

#include <string_view>
#include <unordered_map>

#include "tree/dictionnaire_especes.h"
#include "tree/primitives.h"

namespace morvane::tree::detail {

// The map and `label` hold views, so the text of the specimens' labels must outlive this object,
// as must the list itself.
EspecesInternees::EspecesInternees(const dataset::ListeSpecimens& specimens)
    : specimens(specimens), espece(specimens.size()), aUneValeur(specimens.size()) {
    std::unordered_map<std::string_view, std::int32_t> ids;
    for (std::size_t i = 0; i < specimens.size(); ++i) {
        const std::string_view l = specimens[i]->espece;
        // The next id is the size of `hash` before the push, so labels A, B, A get 0, 1, 0, and
        // `hash` and `label` stay indexed by id.
        const auto [it, nouveau] = ids.try_emplace(l, static_cast<std::int32_t>(hash.size()));
        if (nouveau) {
            hash.push_back(HashEspece(l));
            label.push_back(l);
        }
        espece[i] = it->second;
        aUneValeur[i] = HasCaractereConnu(specimens[i]->caracteres);
    }
}

Liste EspecesInternees::Tous() const {
    Liste l(specimens.size());
    for (std::size_t i = 0; i < l.size(); ++i) l[i] = static_cast<std::int32_t>(i);
    return l;
}

void ComptageEnOrdre::Compter(std::span<const Liste* const> listes) {
    // Only the species of the last count are set back to zero, so this must run before
    // m_apparition is cleared.
    for (const std::int32_t s : m_apparition) m_compte[static_cast<std::size_t>(s)] = 0;
    m_apparition.clear();
    for (const Liste* l : listes)
        for (const std::int32_t i : *l) {
            const std::int32_t s = m_especes.espece[static_cast<std::size_t>(i)];
            // A count still at zero marks a first appearance, which is the insertion order that
            // Calculer needs.
            if (m_compte[static_cast<std::size_t>(s)]++ == 0) m_apparition.push_back(s);
        }
    m_egaux = true;
    // With no species the loop does not run, and m_egaux stays true.
    for (const std::int32_t s : m_apparition)
        m_egaux = m_egaux && m_compte[static_cast<std::size_t>(s)] == m_compte[static_cast<std::size_t>(m_apparition[0])];
    m_ordonne = false;
}

void ComptageEnOrdre::Ordonner() {
    if (m_ordonne) return;
    m_parcours.Calculer(m_apparition, m_especes.hash, m_ordre);
    m_comptes.clear();
    for (const std::int32_t s : m_ordre) m_comptes.push_back(m_compte[static_cast<std::size_t>(s)]);
    m_ordonne = true;
}

// Counts 2, 2, 3 clear the tie at 3 and return without a walk; 3, 5, 5 leave a tie at 5, and the
// walk then decides.
std::int32_t ComptageEnOrdre::PremiereDesPlusNombreuses() {
    std::int32_t plusGrand = -1, espece = -1;
    bool partage = false;
    for (const std::int32_t s : m_apparition) {
        const std::int32_t c = m_compte[static_cast<std::size_t>(s)];
        if (c > plusGrand) {
            plusGrand = c;
            espece = s;
            partage = false;
        } else if (c == plusGrand) {
            partage = true;
        }
    }
    if (!partage) return espece;
    Ordonner();
    for (const std::int32_t s : m_ordre)
        if (m_compte[static_cast<std::size_t>(s)] == plusGrand) return s;
    return -1;  // not reached: the highest count is some species'
}

std::span<const std::int32_t> ComptageEnOrdre::Comptes() {
    // An order already worked out has left its counts in m_comptes, and Ordonner then returns at
    // once. The span returned views m_comptes, so it holds only until that is refilled.
    if (m_ordonne || !m_egaux) {
        Ordonner();
        return m_comptes;
    }
    m_comptes.assign(m_apparition.size(), m_apparition.empty() ? 0 : m_compte[static_cast<std::size_t>(m_apparition[0])]);
    return m_comptes;
}

}  // namespace morvane::tree::detail
