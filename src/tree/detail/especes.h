// The specimens of one build with their labels interned, and the species counts of a list
// in the species-count map's walk order, worked out without a string-keyed map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/specimen.h"
#include "tree/detail/parcours.h"

namespace morvane::tree::detail {

// A list of the build's specimens, as indices into its input list, in list order: every
// walk order depends on that order.
using Liste = std::vector<std::int32_t>;

// Each label hashed once and numbered in first-appearance order (its species id): nothing
// after this hashes or compares a string.
struct EspecesInternees {
    explicit EspecesInternees(const dataset::ListeSpecimens& specimens);

    // The whole input list.
    Liste Tous() const;

    const dataset::ListeSpecimens& specimens;
    std::vector<std::int32_t> espece;        // species id of each specimen
    std::vector<char> aUneValeur;            // HasCaractereConnu of each specimen
    std::vector<std::uint32_t> hash;         // HashEspece of each species id
    std::vector<std::string_view> label;     // the label of each species id
};

// The species of a list with their counts, in the walk order of a species-count map filled
// in list order. The walk order is worked out when first asked for, and not at all for the
// counts alone when they are all equal: any order gives the same sequence then.
class ComptageEnOrdre {
public:
    explicit ComptageEnOrdre(const EspecesInternees& especes) : m_especes(especes), m_compte(especes.hash.size()) {}

    // Counts the lists one after the other, as one list.
    void Compter(std::span<const Liste* const> listes);
    void Compter(const Liste& liste) {
        const Liste* l[] = {&liste};
        Compter(l);
    }

    std::span<const std::int32_t> Comptes();  // the species' counts
    // The first species of the highest count in the walk, -1 for no specimen: the walk
    // worked out only when two species share that count.
    std::int32_t PremiereDesPlusNombreuses();

private:
    void Ordonner();

    const EspecesInternees& m_especes;
    OrdreDeParcours m_parcours;
    // m_compte holds the counts of the species of m_apparition until the next count.
    std::vector<std::int32_t> m_compte, m_apparition, m_ordre, m_comptes;
    bool m_egaux = false, m_ordonne = false;
};

}  // namespace morvane::tree::detail
