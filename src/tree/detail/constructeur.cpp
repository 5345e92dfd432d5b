// The builder makes each node a leaf named by its majority, or a test whose two sides it
// builds in turn, with the specimens that the test cannot place.
#include "tree/detail/constructeur.h"

#include <limits>
#include <memory>
#include <optional>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <string>
#include <utility>
#include <vector>

#include "commun/systeme.h"
#include "dataset/specimen.h"
#include "tree/detail/criteres.h"
#include "tree/detail/especes.h"
#include "tree/detail/execution.h"
#include "tree/detail/placement.h"
#include "tree/detail/recherche.h"
#include "tree/detail/tri_prealable.h"

// Whether AddressSanitizer or ThreadSanitizer instruments the build (GCC and clang say it
// in their own ways).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MORVANE_SOUS_SANITISEUR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define MORVANE_SOUS_SANITISEUR 1
#endif
#endif
#ifndef MORVANE_SOUS_SANITISEUR
#define MORVANE_SOUS_SANITISEUR 0
#endif

namespace morvane::tree::detail {
namespace {

template <class Critere>
class Constructeur {
public:
    Constructeur(const EspecesInternees& especes, const Regles& regles, const ReglagesRecherche& reglages,
                 Execution& execution)
        : m_especes(especes),
          m_reglages(reglages),
          m_execution(execution),
          m_tri(especes, regles, reglages, execution),
          m_recherche(especes, regles, reglages, execution, m_tri),
          m_comptages(execution, especes) {}

    PNoeud Construire(std::int32_t ProfMax) {
        PNoeud racine;
        m_execution.DebuterProgression(m_especes.specimens.size());
        std::optional<commun::GarderLesBlocsAuTas> garder;
        m_execution.Executer([&] {
            Tris tris = ProfMax != 0 ? m_tri.TrierRacine(AvecValeur(m_especes.Tous())) : Tris();
            // Past half a million specimens, the heap keeps the nodes' buffers from the end of
            // the presort on, because they stay well below the room that the presort has just
            // given back.
            if (m_especes.specimens.size() >= std::size_t{1} << 19) garder.emplace();
            Tache t{m_especes.Tous(), std::move(tris), ProfMax, &racine};
            if (!m_execution.Parallele()) return Derouler(std::move(t));
            Lancer(std::move(t));
            m_execution.Attendre();
        });
        return racine;
    }

private:
    // A task holds a node to build: its specimens, their presorted orders, and where the
    // node goes. The orders are empty when ProfMax is 0, since no node then searches.
    struct Tache {
        Liste liste;
        Tris tris;
        std::int32_t ProfMax;
        PNoeud* place;
    };

    void Lancer(Tache t) {
        auto partagee = std::make_shared<Tache>(std::move(t));
        m_execution.Lancer([this, partagee] { Derouler(std::move(*partagee)); });
    }

    // Derouler builds the subtree of a task node after node, Gauche's subtree before
    // Droite's, and hands to the pool the subtrees worth a task of their own. It makes the
    // nodes in place under their parent, so the tree is the same whichever thread builds
    // what.
    void Derouler(Tache t) {
        std::vector<Tache> pile;
        pile.push_back(std::move(t));
        while (!pile.empty()) {
            Tache c = std::move(pile.back());
            pile.pop_back();
            m_execution.VerifierArret();
            Tache enfants[2];
            if (!Traiter(c, enfants[0], enfants[1])) continue;
            for (Tache* e : {&enfants[1], &enfants[0]}) {
                if (m_reglages.Partager(e->liste.size(), m_execution.Fils()))
                    Lancer(std::move(*e));
                else
                    pile.push_back(std::move(*e));
            }
        }
    }

    // Traiter makes the node of a task. It returns false for a leaf, and true for a test
    // node whose children's tasks it has filled in.
    bool Traiter(Tache& t, Tache& gauche, Tache& droite) {
        auto& Noeud = *t.place = std::make_unique<TNoeud>();
        Liste Valides, InconnusTotal;
        Trier(t.liste, Valides, InconnusTotal);
        t.liste = Liste();

        const SplitCandidate split = ChoisirTest(Valides, t.tris, t.ProfMax);
        if (split.IndexCaractere == -1) {
            // The specimens without a known value vote for the leaf's species too.
            Noeud->IsFeuille = true;
            Noeud->Espece = Majoritaire(Valides, InconnusTotal);
            m_tri.Liberer(t.tris);
            m_execution.Placer(Valides.size() + InconnusTotal.size());
            return false;
        }

        Liste G, D, Inc;
        m_tri.Separer(Valides, t.tris, split, G, D, Inc);
        // The sides' impurities only place Inc, so without specimens to place none is worked
        // out.
        const bool aPlacer = !Inc.empty();
        PlacerLesNonMesures(G, D, Inc, InconnusTotal, [&](const Liste& l) { return aPlacer ? Impurete(l) : 0.0; });

        Noeud->IsFeuille = false;
        Noeud->IndexCaractere = split.IndexCaractere;
        Noeud->Seuil = split.Seuil;
        if (t.ProfMax - 1 != 0 && (Cherchera(G) || Cherchera(D)))
            m_tri.Repartir(Valides, t.tris, G, D, gauche.tris, droite.tris);
        else
            m_tri.Liberer(t.tris);  // The children search nothing.
        t.tris = Tris();
        gauche.liste = std::move(G);
        droite.liste = std::move(D);
        gauche.ProfMax = droite.ProfMax = t.ProfMax - 1;
        gauche.place = &Noeud->Gauche;
        droite.place = &Noeud->Droite;
        return true;
    }

    // Cherchera tells whether a child of this list may search, its depth budget aside. It
    // may not when the specimens with a known value are all of one species, or none, since
    // the impurity is then 0. The many nodes of two or three specimens then split no order
    // for their two leaves.
    bool Cherchera(const Liste& liste) const {
        std::int32_t espece = -1;
        for (const std::int32_t i : liste) {
            const auto s = static_cast<std::size_t>(i);
            if (!m_especes.aUneValeur[s]) continue;
            if (espece < 0)
                espece = m_especes.espece[s];
            else if (m_especes.espece[s] != espece)
                return true;
        }
        return false;
    }

    // Trier parts a list's specimens with a known value, in list order, from the others,
    // because a node's search reads the first ones only.
    void Trier(const Liste& liste, Liste& Valides, Liste& InconnusTotal) const {
        // Nearly every specimen has a known value, so one allocation replaces a doubling
        // series, each step of which would be fresh memory and a copy on a large node.
        Valides.reserve(liste.size());
        for (const std::int32_t i : liste)
            (m_especes.aUneValeur[static_cast<std::size_t>(i)] ? Valides : InconnusTotal).push_back(i);
    }
    Liste AvecValeur(const Liste& liste) const {
        Liste valides, inconnus;
        Trier(liste, valides, inconnus);
        return valides;
    }

    // ChoisirTest gives a leaf (-1) when the depth budget is spent, when no specimen has a
    // known value, or when those that have one are all of one species. Otherwise it gives
    // the search's answer.
    SplitCandidate ChoisirTest(const Liste& Valides, const Tris& tris, std::int32_t ProfMax) {
        SplitCandidate split;
        if (ProfMax == 0 || Valides.empty()) return split;
        // A CART node is pure by its species alone, and its search reads no impurity.
        const bool parSesEspeces = Critere::PurParSesEspeces(Valides.size());
        if (parSesEspeces && !Cherchera(Valides)) return split;
        const double impurete = parSesEspeces ? std::numeric_limits<double>::quiet_NaN() : Impurete(Valides);
        if (impurete == 0) return split;
        m_recherche.Chercher(Valides, impurete, tris, split);
        return split;
    }

    // Impurete gives the criterion's impurity of a list, its terms in the walk order of the
    // list's own map.
    double Impurete(const Liste& liste) {
        ComptageEnOrdre& comptage = m_comptages.Local();
        comptage.Compter(liste);
        return Critere::Impurete(comptage.Comptes(), liste.size());
    }

    // Majoritaire gives the majority species of Valides followed by InconnusTotal: the
    // first of the highest count in the walk, or an empty name when there is no specimen.
    std::string Majoritaire(const Liste& Valides, const Liste& InconnusTotal) {
        ComptageEnOrdre& comptage = m_comptages.Local();
        const Liste* listes[] = {&Valides, &InconnusTotal};
        comptage.Compter(listes);
        const std::int32_t espece = comptage.PremiereDesPlusNombreuses();
        if (espece < 0) return std::string();
        return std::string(m_especes.label[static_cast<std::size_t>(espece)]);
    }

    const EspecesInternees& m_especes;
    const ReglagesRecherche& m_reglages;
    Execution& m_execution;
    TriPrealable m_tri;
    Recherche<Critere> m_recherche;
    ParFil<ComptageEnOrdre> m_comptages;
};

}  // namespace

template <class Critere>
PNoeud Construire(const dataset::ListeSpecimens& Specimens, std::int32_t ProfMax, const Regles& regles,
                  const OptionsConstruction& options) {
    PNoeud racine;
    {
        Execution execution(options, Specimens.size());
        const EspecesInternees especes(Specimens);
        racine = Constructeur<Critere>(especes, regles, options.reglages, execution).Construire(ProfMax);
    }
#if defined(__GLIBC__) && !MORVANE_SOUS_SANITISEUR
    // The presorted orders took about as much memory as the table's values. The build has
    // now freed them in the middle of the heap, where the allocator keeps them, so their
    // pages go back to the system before the key is written and the writing does not add
    // to them. Under the sanitizers glibc's trim walks arenas that their allocator owns and
    // crashes now and then, so it is left out there.
    ::malloc_trim(0);
#endif
    return racine;
}

template PNoeud Construire<CritereGini>(const dataset::ListeSpecimens&, std::int32_t, const Regles&,
                                        const OptionsConstruction&);
template PNoeud Construire<CritereRatioDeGain>(const dataset::ListeSpecimens&, std::int32_t, const Regles&,
                                               const OptionsConstruction&);

}  // namespace morvane::tree::detail
