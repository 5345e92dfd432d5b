// The split search: for each character tried at a node, one sweep over the node's known
// values in ascending order with running species counts; each candidate screened by the
// criterion's bound, and scored exactly only where it can beat the best so far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <variant>
#include <vector>

#include "dataset/specimen.h"
#include "tree/detail/criteres.h"
#include "tree/detail/ecart.h"
#include "tree/detail/especes.h"
#include "tree/detail/execution.h"
#include "tree/detail/liberation_par_blocs.h"
#include "tree/detail/ordre_emballe.h"
#include "tree/detail/parcours.h"

namespace morvane::tree::detail {

// A test (character, threshold); IndexCaractere -1 and Seuil 0 when none is admissible.
struct SplitCandidate {
    std::int32_t IndexCaractere = -1;
    double Seuil = 0;
    std::int32_t rang = -1;  // the threshold's rank among the character's distinct values
    // While the search runs: the first entry of the threshold's group in the character's
    // order at the node, whose value the threshold is. Read once the search has its test,
    // rather than at each better test: a value read from its record, scattered over the table.
    std::int32_t debutDuGroupe = -1;
};

// The characters tried at a node: the same list at every node, in its order (CART) ...
struct CaracteresFixes {
    std::span<const std::int32_t> liste;
};
// ... or, in ascending order, those below nombreNoms that every species of the node's
// specimens has a known value for (C4.5).
struct CaracteresUtilisablesDuNoeud {
    std::size_t nombreNoms = 0;
};

struct Regles {
    bool regrouperEspeces = false;   // no species with known values on both sides
    std::span<const double> ecarts;  // the minimal gap of each character
    std::variant<CaracteresFixes, CaracteresUtilisablesDuNoeud> caracteres;
};

// A node's presorted orders: for each character that a search may read, the node's
// specimens with a known value, in ascending order of that value. Sorted once for the
// whole list and split in place at each test, order kept, they spare every node a sort,
// and take the same room for the whole build whatever its depth. A node's orders are
// stretches of the search's arrays, disjoint from those of any node not above or below it.
// An entry gives a specimen by its position in the node's list, with the rank of its value
// among the character's distinct values: a sweep reads its entries in a row and finds
// there its groups of equal values, and whether two groups clear the character's gap from
// their ranks alone; what it needs of a specimen it finds at its position, in arrays the
// size of the node, rather than in records or arrays scattered over the whole table.
struct Tris {
    std::vector<OrdreEmballe> parCaractere;
};

template <class Critere>
class Recherche {
public:
    Recherche(const EspecesInternees& especes, const Regles& regles, Execution& execution);
    ~Recherche();

    // The presorted orders of the whole list, for the search of the root node `racine`:
    // every specimen with a known value that a search may read, in the order of its search.
    Tris TrierRacine(const Liste& racine);

    // The first best admissible test of the node, in the order of its characters and then of
    // ascending thresholds. `impurete`: the node's impurity by the criterion (unread by
    // CART's, whose scores depend on the sides alone). `meilleur`
    // receives each better test as it is found, so that an error leaves there the best
    // found before it (when the search runs on one thread, its characters one after the
    // other: OptionsConstruction::specimensEnDeuxTemps past the node's size).
    void Chercher(const Liste& noeud, double impurete, const Tris& tris, SplitCandidate& meilleur);

    // The node's specimens with a known value split by its test, each list in node order:
    // those whose value is at most the threshold to G, the others to D, those without one
    // to Inc. Read from the node's presorted order of the character, not from the records.
    void Separer(const Liste& noeud, const Tris& tris, const SplitCandidate& test, Liste& G, Liste& D, Liste& Inc);

    // The orders of the two children, whose lists G and D hold between them the node's list
    // `noeud` as searched: each specimen goes where the node sent it, at its position among
    // the specimens of its side that have a known value, as its side will be searched. The
    // node's orders are reordered in place: they are the children's.
    void Repartir(const Liste& noeud, const Tris& tris, const Liste& G, const Liste& D, Tris& trisG, Tris& trisD);

    // A node that is not split further is done with its orders: the pages of the search's
    // arrays that only finished nodes held go back to the system while the tree grows.
    void Liberer(const Tris& tris);

    // What one thread needs to search a node, and to sweep one of its characters.
    struct AtelierNoeud;
    class Balayage;
    // A character's presorted order at a node, and its gap test by ranks.
    struct Ordre {
        OrdreEmballe entrees;
        const RangsAdmis* admis;
        std::size_t colonne;  // its place among the presorted orders
    };
    // The node being searched, shared read-only by the sweeps of its characters.
    struct Noeud;

private:
    void ChercherLeTest(const Liste& noeud, double impurete, const Tris& tris, SplitCandidate& meilleur);
    double SeuilDuGroupe(const Liste& noeud, const Tris& tris, const SplitCandidate& test) const;
    std::vector<std::int32_t> Caracteres(const Liste& noeud, AtelierNoeud& atelier);
    bool SansErreur(std::span<const std::int32_t> caracteres, std::size_t tailleMin) const;

    const EspecesInternees& m_especes;
    const Regles& m_regles;
    Execution& m_execution;
    typename Critere::Tables m_tables;
    std::size_t m_tailleMin;  // the fewest values of a specimen of the table
    std::vector<std::int32_t> m_colonne;  // character -> its presorted order, or -1
    // Per specimen, bit c: no entry in presorted order c; empty past 64 orders.
    std::vector<std::uint64_t> m_sansValeur;
    std::vector<std::unique_ptr<std::byte[]>> m_ordres;  // the whole list's presorted orders, split in place
    std::vector<LiberationParBlocs> m_liberations;        // per order
    std::vector<RangsAdmis> m_admis;                     // per order
    // Per thread: Droite's part while one order splits, with its room in bytes.
    struct TamponDroite {
        std::unique_ptr<std::byte[]> octets;
        std::size_t capacite = 0;
    };
    ParFil<TamponDroite> m_droites;
    // Per specimen, while its node is split: its position on its side, ~position on Droite.
    // Nodes split at once never share a specimen.
    std::vector<std::int32_t> m_place;
    ParFil<AtelierNoeud> m_ateliers;
    ParFil<Balayage> m_balayages;
};

// The first best admissible test of the whole list, IndexCaractere -1 and Seuil 0 when none
// is. On an error the two outputs hold the best found before it.
template <class Critere>
void ChercherSplit(const dataset::ListeSpecimens& Specimens, const Regles& regles, std::int32_t& IndexCaractere,
                   double& Seuil);

}  // namespace morvane::tree::detail
