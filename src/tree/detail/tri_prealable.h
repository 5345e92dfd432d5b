// The presort sorts every character's known values once for the whole list, and each test
// then splits a node's sorted orders in place between its two children.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "tree/detail/ecart.h"
#include "tree/detail/especes.h"
#include "tree/detail/execution.h"
#include "tree/detail/liberation_par_blocs.h"
#include "tree/detail/ordre_emballe.h"
#include "tree/detail/regles.h"
#include "tree/detail/tampons.h"
#include "tree/reglages_recherche.h"

namespace morvane::tree::detail {

// A node's presorted orders hold, for each character that a search may read, the node's
// specimens with a known value in ascending order of that value. The presort sorts them
// once for the whole list and each test splits them in place, order kept: no node sorts,
// and the orders take the same room for the whole build whatever its depth. A node's
// orders are stretches of the presort's arrays, disjoint from those of any node that is
// neither above nor below it.
// An entry gives a specimen by its position in the node's list, with the rank of its value
// among the character's distinct values. A sweep reads its entries in a row and finds there
// its groups of equal values; it tells from their ranks alone whether two groups clear the
// character's gap. It finds what it needs of a specimen at its position, in arrays the size
// of the node, rather than in records or arrays scattered over the whole table.
struct Tris {
    std::vector<OrdreEmballe> parCaractere;
};

class TriPrealable {
public:
    TriPrealable(const EspecesInternees& especes, const Regles& regles, const ReglagesRecherche& reglages,
                 Execution& execution);
    ~TriPrealable();

    // TrierRacine gives the presorted orders of the whole list, for the search of the root
    // node `racine`: they hold every specimen with a known value that a search may read, in
    // the order of its search.
    Tris TrierRacine(const Liste& racine);

    // Separer splits the node's specimens with a known value by its test, each list in node
    // order: those whose value is at most the threshold go to G, the others to D, and those
    // without one to Inc. It reads the node's presorted order of the character, not the
    // records.
    void Separer(const Liste& noeud, const Tris& tris, const SplitCandidate& test, Liste& G, Liste& D,
                 Liste& Inc);

    // Repartir gives the orders of the two children, whose lists G and D hold between them
    // the node's list `noeud` as searched. Each specimen goes where the node sent it, at its
    // position among the specimens of its side that have a known value, as its side will be
    // searched. It reorders the node's orders in place, and they become the children's.
    void Repartir(const Liste& noeud, const Tris& tris, const Liste& G, const Liste& D, Tris& trisG, Tris& trisD);

    // A node that is not split further is done with its orders. Liberer gives back to the
    // system the pages of the presort's arrays that only finished nodes held, while the
    // tree grows.
    void Liberer(const Tris& tris);

    // The presorted order of character j, or -1 when no search reads that character.
    std::int32_t Colonne(std::size_t j) const { return m_colonne[j]; }
    // The gap test by ranks of presorted order c.
    const RangsAdmis& Admis(std::size_t c) const { return m_admis[c]; }
    // Bit c of a specimen's word is set when the specimen has no entry in presorted order c.
    // The table is empty past 64 orders, and when every order is whole.
    const std::vector<std::uint64_t>& SansValeur() const { return m_sansValeur; }

private:
    const EspecesInternees& m_especes;
    const Regles& m_regles;
    const ReglagesRecherche& m_reglages;
    Execution& m_execution;
    std::vector<std::int32_t> m_colonne;  // It maps a character to its presorted order, or -1.
    std::vector<std::uint64_t> m_sansValeur;
    // These arrays hold the whole list's presorted orders, which each test splits in place.
    std::vector<std::unique_ptr<std::byte[]>> m_ordres;
    std::vector<LiberationParBlocs> m_liberations;  // There is one per order.
    std::vector<RangsAdmis> m_admis;                // There is one per order.
    // Each thread keeps Droite's part here while one order splits.
    ParFil<TamponOctets> m_droites;
    // While its node is split, a specimen's entry holds its position on its side, or
    // ~position on Droite. Nodes split at once never share a specimen.
    std::vector<std::int32_t> m_place;
};

}  // namespace morvane::tree::detail
