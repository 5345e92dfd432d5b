// A sweep reads one character's known values at a node in ascending order, with running
// species counts. The criterion's bound screens each admissible cut, and the sweep scores
// exactly only the cuts that can beat the best so far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "dataset/specimen.h"
#include "tree/detail/admissibilite.h"
#include "tree/detail/criteres.h"
#include "tree/detail/ecart.h"
#include "tree/detail/especes.h"
#include "tree/detail/execution.h"
#include "tree/detail/ordre_emballe.h"
#include "tree/detail/parcours.h"
#include "tree/detail/regles.h"
#include "tree/reglages_recherche.h"

namespace morvane::tree::detail {

// The sweeps of a search read this record besides their node. It stays the same for the
// whole build.
template <class Critere>
struct ContexteBalayage {
    const typename Critere::Tables& tables;  // The criterion's scores read these tables.
    ReglesDAdmissibilite admissibilite;      // The gaps and the grouping rule live here.
    const ReglagesRecherche& reglages;
    const dataset::ListeSpecimens& specimens;  // A cut at the extremes reads their values.
    const Execution& execution;                // A sweep looks here for a stop request.
};

// The search fills this record with the node it searches, and the sweeps of its characters
// share it read-only.
template <class Critere>
struct NoeudCherche {
    NoeudCherche(const Liste& liste, double impurete) : liste(liste), constantes(impurete, liste.size()) {}

    const Liste& liste;
    std::size_t k = 0;  // The node's species are numbered locally from 0 to k - 1.
    // A position in the node maps to its local species. The number takes two bytes while the
    // build has at most 2^16 species, because a sweep reads it at scattered positions and a
    // large node's half then stays in the cache. It takes four bytes past that, and lp16
    // stays empty.
    std::vector<std::uint16_t> lp16;
    std::vector<std::int32_t> lp32;
    template <class F>
    decltype(auto) AvecEspeces(F&& f) const {
        return lp32.empty() ? f(lp16.data()) : f(lp32.data());
    }
    std::size_t Espece(std::size_t p) const {
        return static_cast<std::size_t>(lp32.empty() ? std::int32_t{lp16[p]} : lp32[p]);
    }
    std::vector<std::uint32_t> hashLocal;  // A local species maps to its hash.
    std::vector<std::int32_t> comptes;     // A local species maps to its specimens in the node.
    // At c * k + l, this counts the node's specimens of local species l without an entry in
    // order c. It stays empty when the orders are too many to say.
    std::vector<std::int32_t> manquants;
    typename Critere::Noeud constantes;
};

// The sweep reads a character's presorted order at the node, its gap test by ranks, and
// its place among the presorted orders.
struct OrdreDuCaractere {
    OrdreEmballe entrees;
    const RangsAdmis* admis;
    std::size_t colonne;
};

// Balayage sweeps one character. While it runs, the specimens of m_mesures[0, i) lie on
// Gauche, and the others with a known value lie on Droite.
template <class Critere>
class Balayage {
public:
    using Noeud = NoeudCherche<Critere>;

    explicit Balayage(const ContexteBalayage<Critere>& contexte);

    // Balayer takes, in ascending order of threshold, each admissible cut of character idx
    // that is better than meilleurScore. `trie` holds the node's specimens known on idx,
    // ascending.
    void Balayer(const Noeud& noeud, std::int32_t idx, OrdreDuCaractere trie, double& meilleurScore,
                 SplitCandidate& meilleur) {
        const double assure = PremierTour(noeud, idx, trie, meilleurScore);
        SecondTour(noeud, idx, trie, assure, meilleurScore, meilleur);
    }

    // The two halves of Balayer may run on different threads, and the second receives what
    // the first kept through Garder and Reprendre. The first moves the counts alone and
    // keeps the cuts that may be the first best; it returns the score that some admissible
    // cut of the character is sure of. The second scores exactly, in order, the cuts whose
    // optimistic bound reaches `borne`, a score that some admissible cut of the node is
    // sure of. The other cuts score worse than that cut, so none of them is the node's
    // first best.
    double PremierTour(const Noeud& noeud, std::int32_t idx, OrdreDuCaractere trie, double meilleurScore);
    void SecondTour(const Noeud& noeud, std::int32_t idx, OrdreDuCaractere trie, double borne, double& meilleurScore,
                    SplitCandidate& meilleur);
    struct Reprise;
    void Garder(Reprise& reprise);
    void Reprendre(Reprise& reprise);

private:
    struct Mesure {
        // The default constructor leaves the fields as they are, because a sweep writes each
        // one before reading it.
        Mesure() {}
        Mesure(std::int32_t rang, std::int32_t p, std::int32_t l) : rang(rang), p(p), l(l) {}
        std::int32_t rang;  // It ranks the value among the character's distinct values.
        std::int32_t p;     // It is the specimen's position in the node.
        std::int32_t l;     // It is the specimen's local species.
    };
    // The first pass sees a side as the count that every species of it has (0 when the
    // counts differ) and the number of species it holds.
    struct Cote1 {
        std::int32_t commun;
        std::size_t especes;
    };
    // An admissible cut of the first pass may yet be the best: m_mesures[debut, fin) holds
    // its threshold's group, and m_mesures[0, fin) is Gauche.
    struct Candidat {
        std::size_t debut, fin;
        double optimiste;
        Cote1 gauche, droite;
    };
    struct Cache {
        std::uint64_t cle = 0;  // A key of 0 marks an empty slot, since a count is never 0.
        double impurete = 0;
    };

public:
    // The first half leaves the second the cuts it kept, and Droite's counts at the start.
    struct Reprise {
        std::vector<Candidat> candidats;
        std::vector<std::int32_t> comptesDroite;
    };

private:
    void Commencer(const Noeud& noeud, std::int32_t idx, const OrdreDuCaractere& trie);

    // `lp` gives the node's local species by position, as Noeud::AvecEspeces gives them.
    template <unsigned W, bool Regrouper, class L>
    double PremierePasse(const Noeud& noeud, const OrdreEmballe& ordre, double meilleurScore, const L* lp);
    template <unsigned W, class L>
    double PremierePasseParRangs(const Noeud& noeud, const OrdreEmballe& ordre, double meilleurScore, const L* lp);
    template <unsigned W, bool Differe, class L>
    void DesDeuxBouts(const Noeud& noeud, const OrdreEmballe& ordre, double meilleurScore, const L* lp,
                      double& assure);
    template <unsigned W>
    [[gnu::noinline]] void Envisager(const OrdreEmballe& ordre, std::size_t i, double meilleurScore, double& assure,
                                     std::size_t k);
    // Retenir takes a cut past the gap test, whose Gauche is m_mesures[0, g). It keeps the
    // cut when its optimistic bound may be the first best, and its pessimistic bound raises
    // `assure`. debut() gives the first entry of its threshold's group.
    template <class Debut>
    void Retenir(std::size_t g, std::size_t d, double meilleurScore, double& assure, std::size_t k, Debut&& debut) {
        const double optimiste = m_critere.Borne(g, d, Sens::Optimiste);
        if (!Critere::PeutGagner(optimiste, meilleurScore) || Critere::EstMeilleur(assure, optimiste)) return;
        const double pessimiste = m_critere.Borne(g, d, Sens::Pessimiste);
        if (Critere::EstMeilleur(pessimiste, assure)) {
            assure = pessimiste;
            m_critere.Viser(meilleurScore, assure, k);
        }
        const ComptesDesCotes& comptes = m_critere.Comptes();
        m_candidats.push_back({debut(), g, optimiste,
                               {comptes.CompteCommun(Cote::Gauche, g), comptes.Especes(Cote::Gauche)},
                               {comptes.CompteCommun(Cote::Droite, d), comptes.Especes(Cote::Droite)}});
    }
    void Copier(const Noeud& noeud, const OrdreEmballe& ordre);
    void DebuterBalayage(const Noeud& noeud);
    void PreparerPositions(const Noeud& noeud);
    void AvancerJusqua(const Noeud& noeud, std::size_t fin);
    double UneSerie(Cote1 cote, std::size_t taille);
    double ImpureteCote(const Noeud& noeud, Cote cote, std::size_t taille);
    void ImpuretesParLecture(const Noeud& noeud, const Candidat& c, double& impureteG, double& impureteD);
    // A species is keyed by its first position above its number, so that one sort of plain
    // integers orders the species.
    static std::uint64_t Cle(std::int32_t premier, std::size_t l) {
        return static_cast<std::uint64_t>(premier) << 32 | l;
    }
    template <class Compte>
    double ImpureteDesCles(const Noeud& noeud, std::size_t taille, Compte&& compte);

    const ContexteBalayage<Critere>& m_contexte;
    Critere m_critere;
    std::vector<Mesure> m_mesures;
    // This step decides where the character's cuts may lie, at the node of the sweep.
    Admissibilite m_admissibilite;
    std::vector<Candidat> m_candidats;
    std::vector<std::size_t> m_coupes;  // TrouverCoupes's cuts lie before these entries.
    std::vector<char> m_retire;         // A position is set once its specimen is on Gauche.
    // The second pass's sweep has m_mesures[0, m_avance) on Gauche. Per species, it keeps
    // its first position on Gauche, and Droite's positions in list order
    // (m_positions[m_debut[l], m_debut[l + 1])), with m_curseur[l] past those that left.
    std::size_t m_avance = 0;
    bool m_positionsPretes = false;
    std::vector<std::int32_t> m_premierG, m_debut, m_curseur, m_positions;
    std::vector<std::int32_t> m_comptesDroite;  // It holds Droite's count per local species at the start.
    OrdreDeParcours m_parcours;
    std::vector<std::int32_t> m_apparition, m_ordre;
    std::vector<std::uint64_t> m_cles;
    // Per species, these hold Gauche's then Droite's first position and count, as read
    // from m_mesures.
    std::vector<std::int32_t> m_lecturePremier, m_lectureCompte;
    std::vector<Serie> m_series;
    // The impurity of a side whose species all have one count depends on (count, species)
    // alone, and tie-heavy nodes score such sides over and over: the cache keeps one entry
    // per slot. The slots start few and double, up to m_tailleCache, once they have missed
    // as often as they are many, because most tables need a few and every thread has one.
    std::size_t m_tailleCache;  // It is a power of two.
    std::vector<Cache> m_uneSerie;
    std::size_t m_manques = 0;
};

}  // namespace morvane::tree::detail
