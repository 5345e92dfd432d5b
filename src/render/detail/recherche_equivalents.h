// The equivalents search over one node, reading each specimen's values once and
// stopping as soon as no character can still qualify. Kept by a thread from node to
// node, so that its buffers are allocated once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "dataset/specimen.h"
#include "render/equivalents.h"

namespace morvane::render::detail {

// True when some index below nombreCaracteres, other than idxRef, is missing from a value
// list of this length: for each such index, the value of every specimen is read before
// any threshold can match, so a missing one always raises the error.
bool ManqueUneValeur(std::size_t taille, std::size_t nombreCaracteres, std::int32_t idxRef);

class RechercheEquivalents {
public:
    using Part = std::span<const dataset::TSpecimen* const>;

    // CaracteresEquivalents(Specimens, Gauche, Droite, nombreCaracteres, idxRef) when
    // Specimens is gauche, droite and autres, each in its order in Specimens (the parts
    // may interleave there), every specimen has its own id, and no list is short by
    // another index than idxRef (ManqueUneValeur checked by the caller).
    void ParParts(Part gauche, Part droite, Part autres, std::size_t nombreCaracteres, std::int32_t idxRef,
                  std::vector<CaractereEquivalent>& resultat);

    // The same over a list whose specimens are classed one by one: classe[i] is a bit
    // for the left side, another for the right one (both for an id on both sides).
    void ParClasses(const dataset::ListeSpecimens& specimens, const std::vector<std::uint8_t>& classe,
                    std::size_t nombreCaracteres, std::int32_t idxRef, std::vector<CaractereEquivalent>& resultat);

    static constexpr std::uint8_t AGauche = 1, ADroite = 2;

private:
    struct Cumul {
        double minG, maxG;  // left specimens' values, true extremes
        double minD, maxD;  // right specimens' values, true extremes
        bool echec;
    };

    void Debuter(std::size_t nombreCaracteres, std::int32_t idxRef);
    template <std::uint8_t classe>
    void Lire(const dataset::TSpecimen* s);
    void Lire(const dataset::TSpecimen* s, std::uint8_t classe);
    // Drops the characters that can no longer qualify; false once none is left.
    bool Elaguer();
    void Resultat(std::vector<CaractereEquivalent>& resultat) const;

    std::vector<Cumul> m_cumuls;          // by character
    std::vector<std::int32_t> m_vivants;  // the characters still in the running, increasing
};

}  // namespace morvane::render::detail
