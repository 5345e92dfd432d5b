// The split search finds a node's first best admissible test: it numbers the node's species,
// chooses the characters to try, and hands each one to a sweep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "dataset/specimen.h"
#include "tree/detail/balayage.h"
#include "tree/detail/criteres.h"
#include "tree/detail/especes.h"
#include "tree/detail/execution.h"
#include "tree/detail/regles.h"
#include "tree/detail/tri_prealable.h"
#include "tree/reglages_recherche.h"

namespace morvane::tree::detail {

template <class Critere>
class Recherche {
public:
    // `tri` holds the presorted orders that the search reads.
    Recherche(const EspecesInternees& especes, const Regles& regles, const ReglagesRecherche& reglages,
              Execution& execution, const TriPrealable& tri);
    ~Recherche();

    // Chercher finds the first best admissible test of the node, in the order of its
    // characters and then of ascending thresholds. `impurete` is the node's impurity by the
    // criterion, which CART's criterion does not read because its scores depend on the
    // sides alone. `meilleur` receives each better test as the search finds it, so that an
    // error leaves there the best test found before it. That holds when the search runs on
    // one thread and sweeps its characters one after the other, as it does when
    // ReglagesRecherche::specimensEnDeuxTemps lies past the node's size.
    void Chercher(const Liste& noeud, double impurete, const Tris& tris, SplitCandidate& meilleur);

private:
    struct AtelierNoeud;
    using Noeud = NoeudCherche<Critere>;

    void ChercherLeTest(const Liste& noeud, double impurete, const Tris& tris, SplitCandidate& meilleur);
    std::vector<std::int32_t> Caracteres(const Liste& noeud, AtelierNoeud& atelier);
    void NumeroterLesEspeces(AtelierNoeud& atelier, Noeud& etat);
    void CompterLesManquants(const Tris& tris, const std::uint64_t* sans, Noeud& etat) const;
    std::size_t TailleMinDuNoeud(const Liste& noeud, std::span<const std::int32_t> caracteres) const;
    OrdreDuCaractere OrdreDe(const Tris& tris, std::int32_t idx, std::size_t tailleMin) const;
    void BalayerLUnApresLAutre(const Noeud& etat, const Tris& tris, std::span<const std::int32_t> caracteres,
                               std::size_t tailleMin, SplitCandidate& meilleur);
    void BalayerEnDeuxTemps(const Noeud& etat, const Tris& tris, std::span<const std::int32_t> caracteres,
                            std::size_t tailleMin, SplitCandidate& meilleur);
    bool SansErreur(std::span<const std::int32_t> caracteres, std::size_t tailleMin) const;
    double SeuilDuGroupe(const Liste& noeud, const Tris& tris, const SplitCandidate& test) const;

    const EspecesInternees& m_especes;
    const Regles& m_regles;
    const ReglagesRecherche& m_reglages;
    Execution& m_execution;
    const TriPrealable& m_tri;
    typename Critere::Tables m_tables;
    std::size_t m_tailleMin;  // It is the fewest values that a specimen of the table has.
    ContexteBalayage<Critere> m_contexte;
    ParFil<AtelierNoeud> m_ateliers;
    ParFil<Balayage<Critere>> m_balayages;
};

// ChercherSplit finds the first best admissible test of the whole list. IndexCaractere is
// -1 and Seuil 0 when no test is admissible; on an error the two outputs hold the best test
// found before it.
template <class Critere>
void ChercherSplit(const dataset::ListeSpecimens& Specimens, const Regles& regles, std::int32_t& IndexCaractere,
                   double& Seuil);

}  // namespace morvane::tree::detail
