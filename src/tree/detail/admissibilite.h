// A cut of a character's sweep may lie between two groups of values next to each other only
// where this step admits it. The gap between the two groups decides, told by their ranks or
// by their values at the extremes, and so does the rule that groups the species. Every pass
// of a sweep asks this step, and no pass decides by itself.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "commun/erreurs.h"
#include "dataset/specimen.h"
#include "tree/detail/ecart.h"
#include "tree/detail/especes.h"
#include "tree/detail/ordre_emballe.h"

namespace morvane::tree::detail {

// The build's rules on where a cut may lie stay the same at every node.
struct ReglesDAdmissibilite {
    bool regrouperEspeces = false;   // No species may have known values on both sides.
    std::span<const double> ecarts;  // Each character has its minimal gap here.
};

// A pass keeps this count as it moves its specimens from Droite to Gauche: it tells how many
// species have known values on both sides of the cut. The grouping rule admits a cut only
// where no species does.
struct EspecesDesDeuxCotes {
    // A specimen has moved; its species had g specimens on Gauche and d on Droite before
    // the move, and d > 0 holds. The species lay on both sides before when g > 0, and it
    // still does when d - 1 > 0.
    void Deplacer(std::int32_t g, std::int32_t d) { nombre += (d - 1 > 0) - (g > 0); }
    std::int64_t nombre = 0;
};

// The admissibility of the cuts of one character's sweep at one node. The sweep sets it up
// as it starts, and its passes ask it whether a cut may lie between two groups.
class Admissibilite {
public:
    Admissibilite() = default;
    // The order of character j at the node of list `liste` has `entrees` entries.
    Admissibilite(const ReglesDAdmissibilite& regles, const RangsAdmis& admis, const dataset::ListeSpecimens& specimens,
                  const Liste& liste, std::size_t j, std::size_t entrees)
        : m_admis(&admis),
          m_specimens(&specimens),
          m_liste(&liste),
          m_j(j),
          m_regrouper(regles.regrouperEspeces),
          m_aUnEcart(j < regles.ecarts.size()),
          m_ecart(m_aUnEcart ? regles.ecarts[j] : 0) {
        // The sweep's ranks lie far apart when they are past a cache line of the full table
        // on average. The gap test then reads the blocks of that table first, while ranks
        // close together read the full table in order, from the cache.
        constexpr std::size_t rangsParLigne = 32;
        m_rangsEpars = entrees * rangsParLigne < static_cast<std::size_t>(admis.rangExtreme);
    }

    // The grouping rule applies: no species may have known values on both sides.
    bool Regrouper() const { return m_regrouper; }

    // No cut can pass when no two ranks from premier to dernier (premier < dernier) clear
    // the gap, as often happens in a small node.
    bool AucuneCoupe(std::int32_t premier, std::int32_t dernier) const {
        return m_admis->AucunEcartEntre(premier, dernier);
    }

    // A sweep may find its cuts from the ranks alone, in one pass over them (TrouverCoupes,
    // then ConfirmerAuxExtremes), when no grouping applies, its ranks lie close together and
    // the character has a gap.
    bool ParRangsSeuls() const { return !m_regrouper && !m_rangsEpars && m_aUnEcart; }

    // This is the step that decides whether a cut may lie between the group that ends with
    // `gauche` and the group that starts with `droite`, `especes` counting the species on
    // both sides when Regrouper holds. A character without a gap ends the search with an
    // error at its first cut that the grouping rule lets through. `filtre` is the pass's own
    // cheaper test; the step runs it after its cheap checks and before the gap test, which
    // most of the cuts that the filter keeps fail. Every order of these tests keeps the
    // same cuts.
    template <bool Regrouper, class Filtre>
    bool Admet(EntreeDOrdre gauche, EntreeDOrdre droite, const EspecesDesDeuxCotes& especes, Filtre&& filtre) const {
        if (Regrouper && especes.nombre > 0) return false;
        if (!m_aUnEcart) throw ErreurHorsLimites();
        if (!filtre()) return false;
        return EcartRespecte(gauche, droite);
    }

    // TrouverCoupes fills `coupes` with the entries before which the cuts lie that the ranks
    // admit, ascending, when ParRangsSeuls holds. Each entry's rank is compared with the
    // first rank that clears the gap above the entry before it. Where premierAdmis never
    // decreases, a rank short of the target of a rank some entries before tells that no cut
    // lies between them: the ranks between are no greater, and their targets no lower. The
    // search then reads a large node's dense middle, where no two values clear the gap, one
    // entry in a stride. `verifierArret` runs every so many entries.
    template <unsigned W, class Verifier>
    void TrouverCoupes(const OrdreEmballe& ordre, std::vector<std::size_t>& coupes, Verifier&& verifierArret) const {
        const RangsAdmis& admis = *m_admis;
        if (admis.large.empty()) {
            const std::uint16_t* const au16 = admis.au16.data();
            TrouverCoupesAvec<W>(ordre, coupes, verifierArret, [au16](std::int32_t rang) {
                return rang + 1 + au16[static_cast<std::size_t>(rang)];
            });
            return;
        }
        const std::int32_t* const large = admis.large.data();
        TrouverCoupesAvec<W>(ordre, coupes, verifierArret,
                             [large](std::int32_t rang) { return large[static_cast<std::size_t>(rang)]; });
    }

    // A cut that TrouverCoupes found stands when its right-hand rank lies below the extreme
    // ranks, or when its values clear the gap.
    bool ConfirmerAuxExtremes(EntreeDOrdre gauche, EntreeDOrdre droite) const {
        return droite.rang < m_admis->rangExtreme || EcartRespecteAuxExtremes(gauche.position, droite.position);
    }

private:
    // The gap test between two groups next to each other looks at their ranks, and at the
    // values at their positions at the extremes.
    bool EcartRespecte(EntreeDOrdre gauche, EntreeDOrdre droite) const {
        if (droite.rang < m_admis->rangExtreme) [[likely]]
            return m_rangsEpars ? m_admis->Admis(gauche.rang, droite.rang)
                                : droite.rang >= m_admis->PremierAdmis(gauche.rang);
        return EcartRespecteAuxExtremes(gauche.position, droite.position);
    }

    // A right-hand value at the largest double or beyond stands for -1, so the test reads
    // the values themselves.
    bool EcartRespecteAuxExtremes(std::int32_t gauche, std::int32_t droite) const {
        return IsEcartRespecteEntreLesCotes(ValeurEnPosition(gauche), ValeurEnPosition(droite), m_ecart);
    }

    // The step reads the value of the specimen at position p of the node from its record.
    double ValeurEnPosition(std::int32_t p) const {
        const auto i = static_cast<std::size_t>((*m_liste)[static_cast<std::size_t>(p)]);
        return (*m_specimens)[i]->caracteres[m_j];
    }

    template <unsigned W, class Verifier, class PremierAdmis>
    void TrouverCoupesAvec(const OrdreEmballe& ordre, std::vector<std::size_t>& coupes, Verifier& verifierArret,
                           PremierAdmis premierAdmis) const {
        using F = Format<W>;
        const std::byte* const entrees = ordre.debut;
        const std::size_t m = ordre.size();
        const unsigned bits = ordre.emballage.bitsPosition;
        const auto rang = [&](std::size_t i) {
            return static_cast<std::int32_t>(((i + 1 < m ? F::Mot(entrees, i) : F::MotExact(entrees, i)) & F::Garde) >>
                                             bits);
        };
        constexpr std::size_t foulee = 64, entreDeuxArrets = 1 << 14;
        const bool croissant = m_admis->croissant;
        coupes.clear();
        for (std::size_t i = 0; i + 1 < m;) {
            if (i % entreDeuxArrets < foulee && i > 0) verifierArret();
            const std::size_t j = std::min(i + foulee, m - 1);
            std::int32_t avant = rang(i);
            if (croissant && rang(j) < premierAdmis(avant)) {
                i = j;
                continue;
            }
            for (; i < j; ++i) {
                const std::int32_t apres = rang(i + 1);
                if (apres >= premierAdmis(avant)) coupes.push_back(i + 1);
                avant = apres;
            }
        }
    }

    const RangsAdmis* m_admis = nullptr;  // It holds the character's gap test by ranks.
    const dataset::ListeSpecimens* m_specimens = nullptr;
    const Liste* m_liste = nullptr;
    std::size_t m_j = 0;
    bool m_regrouper = false;
    bool m_aUnEcart = false;
    double m_ecart = 0;
    bool m_rangsEpars = false;
};

}  // namespace morvane::tree::detail
