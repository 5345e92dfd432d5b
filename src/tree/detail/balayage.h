// The split search: for each character tried at a node, one sweep over the node's known
// values in ascending order with running species counts; each candidate screened by the
// criterion's bound, and scored exactly only where it can beat the best so far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "dataset/specimen.h"
#include "tree/detail/criteres.h"
#include "tree/detail/especes.h"
#include "tree/detail/parcours.h"

namespace morvane::tree::detail {

// A test (character, threshold); IndexCaractere -1 and Seuil 0 when none is admissible.
struct SplitCandidate {
    std::int32_t IndexCaractere = -1;
    double Seuil = 0;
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
    bool regrouperEspeces = false;  // no species with known values on both sides
    std::span<const double> ecarts;  // the minimal gap of each character
    std::variant<CaracteresFixes, CaracteresUtilisablesDuNoeud> caracteres;
};

// A node's presorted orders: for each character that a search may read, the node's
// specimens with a known value, in ascending order of that value. Sorted once for the
// whole list and split at each test, order kept, they spare every node a sort.
struct Tris {
    std::vector<Liste> parCaractere;
};

template <class Critere>
class Recherche {
public:
    Recherche(const EspecesInternees& especes, const Regles& regles);

    // The presorted orders of the whole list.
    Tris TrierRacine();

    // The first best admissible test of the node, in the order of its characters and then of
    // ascending thresholds. `impurete`: the node's impurity by the criterion. `meilleur`
    // receives each better test as it is found, so that an error leaves there the best
    // found before it.
    void Chercher(const Liste& noeud, double impurete, const Tris& tris, SplitCandidate& meilleur);

    // The orders of the two children: each specimen goes where the node sent it.
    void Repartir(const Tris& tris, const Liste& G, Tris& trisG, Tris& trisD);

private:
    struct Mesure {
        double v;
        std::int32_t p;  // the specimen's position in the node
    };

    std::vector<std::int32_t> Caracteres(const Liste& noeud);
    std::vector<std::int32_t> Utilisables(const Liste& noeud, std::size_t nombreNoms);
    std::size_t Localiser(const Liste& noeud);
    void Oublier();
    void Balayer(const Liste& noeud, std::int32_t idx, const Tris& tris, const typename Critere::Noeud& constantes,
                 double& meilleurScore, SplitCandidate& meilleur);
    void PreparerBalayage(const typename Critere::Noeud& constantes);
    void Deplacer(std::int32_t p);
    double ImpureteCote(Cote cote, std::size_t taille);
    double SeuilDuGroupe(std::size_t debut, std::size_t fin);

    const EspecesInternees& m_especes;
    const Regles& m_regles;
    typename Critere::Tables m_tables;
    std::vector<std::int32_t> m_colonne;  // character -> its presorted order, or -1
    std::vector<std::int32_t> m_pos;      // a specimen's position in the node searched
    std::vector<char> m_cote;             // 1 for the specimens sent to Gauche, while splitting

    // The node searched: n specimens, species numbered locally 0..k-1 in first-appearance order.
    std::size_t m_n = 0, m_k = 0;
    std::vector<std::int32_t> m_local;  // species id -> local number, -1 outside the node
    std::vector<std::int32_t> m_presentes, m_lp;  // local number -> species id; position -> local number
    std::vector<std::uint32_t> m_hashLocal;
    std::vector<char> m_drapeaux;

    // The sweep of one character. Invariant: the specimens of m_mesures[0, i) are on Gauche,
    // the others on Droite.
    std::vector<Mesure> m_mesures;
    Critere m_critere;
    std::vector<double> m_valeurs;  // the node's values of the character, in node order, -1 included
    std::vector<double> m_valeursTriees;  // its known ones, sorted (for the threshold of a group of zeros)
    bool m_valeursTrieesPretes = false;
    std::vector<char> m_retire;  // by position: already on Gauche
    // Per species: the first position on Gauche; Droite's positions in list order
    // (m_positions[m_debut[l], m_debut[l + 1])), m_curseur[l] past those that left.
    std::vector<std::int32_t> m_premierG, m_debut, m_curseur, m_positions, m_comptesDroite;
    std::int64_t m_especesDesDeuxCotes = 0;
    OrdreDeParcours m_parcours;
    std::vector<std::int32_t> m_apparition, m_ordre, m_comptes;
};

// The first best admissible test of the whole list, IndexCaractere -1 and Seuil 0 when none
// is. On an error the two outputs hold the best found before it.
template <class Critere>
void ChercherSplit(const dataset::ListeSpecimens& Specimens, const Regles& regles, std::int32_t& IndexCaractere,
                   double& Seuil);

}  // namespace morvane::tree::detail
