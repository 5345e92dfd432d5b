// The recursive builder: a node is a leaf named by its majority, or a test whose two sides,
// with the specimens the test cannot place, are built in turn.
#include "tree/detail/construction.h"

#include <memory>
#include <string>
#include <utility>

#include "dataset/specimen.h"
#include "tree/detail/criteres.h"
#include "tree/detail/especes.h"
#include "tree/detail/placement.h"

namespace morvane::tree::detail {
namespace {

using dataset::Inconnu;

template <class Critere>
class Constructeur {
public:
    Constructeur(const EspecesInternees& especes, const Regles& regles)
        : m_especes(especes), m_recherche(especes, regles), m_comptage(especes) {}

    Tris TrierRacine() { return m_recherche.TrierRacine(); }

    // The recursion keeps only lists in its frame, its other work out of line, so that a
    // chain of ProfMax nodes stays far from the stack's end.
    // `tris`: the node's presorted orders, none when ProfMax is 0 (no search).
    PNoeud Construire(Liste liste, Tris tris, std::int32_t ProfMax) {
        auto Noeud = std::make_unique<TNoeud>();
        Liste Valides, InconnusTotal;
        for (const std::int32_t i : liste)
            (m_especes.aUneValeur[static_cast<std::size_t>(i)] ? Valides : InconnusTotal).push_back(i);
        liste = Liste();

        const SplitCandidate split = ChoisirTest(Valides, tris, ProfMax);
        if (split.IndexCaractere == -1) {
            // The specimens with no known value vote for the leaf's species too.
            Noeud->IsFeuille = true;
            Noeud->Espece = Majoritaire(Valides, InconnusTotal);
            return Noeud;
        }

        Liste G, D, Inc;
        const auto idx = static_cast<std::size_t>(split.IndexCaractere);
        for (const std::int32_t i : Valides) {
            const double v = m_especes.specimens[static_cast<std::size_t>(i)]->caracteres[idx];  // read by the search
            (v == Inconnu ? Inc : v <= split.Seuil ? G : D).push_back(i);
        }
        PlacerLesNonMesures(G, D, Inc, InconnusTotal, [this](const Liste& l) { return Impurete(l); });
        Valides = Liste();
        Inc = Liste();
        InconnusTotal = Liste();

        Noeud->IsFeuille = false;
        Noeud->IndexCaractere = split.IndexCaractere;
        Noeud->Seuil = split.Seuil;
        Tris trisG, trisD;
        if (ProfMax - 1 != 0) m_recherche.Repartir(tris, G, trisG, trisD);
        tris = Tris();
        Noeud->Gauche = Construire(std::move(G), std::move(trisG), ProfMax - 1);
        Noeud->Droite = Construire(std::move(D), std::move(trisD), ProfMax - 1);
        return Noeud;
    }

private:
    // A leaf (-1) when the depth budget is spent, when no specimen has a known value, or when
    // those that have one are all of one species; otherwise the search's answer.
    [[gnu::noinline]] SplitCandidate ChoisirTest(const Liste& Valides, const Tris& tris, std::int32_t ProfMax) {
        SplitCandidate split;
        if (ProfMax == 0 || Valides.empty()) return split;
        const double impurete = Impurete(Valides);
        if (impurete == 0) return split;
        m_recherche.Chercher(Valides, impurete, tris, split);
        return split;
    }

    // The criterion's impurity of a list, terms in the walk order of its own map.
    [[gnu::noinline]] double Impurete(const Liste& liste) {
        m_comptage.Compter(liste);
        return Critere::Impurete(m_comptage.Comptes(), liste.size());
    }

    // The majority species of Valides followed by InconnusTotal: the first of the highest
    // count in the walk; empty for no specimen.
    [[gnu::noinline]] std::string Majoritaire(const Liste& Valides, const Liste& InconnusTotal) {
        const Liste* listes[] = {&Valides, &InconnusTotal};
        m_comptage.Compter(listes);
        std::int32_t MaxCount = -1;
        std::size_t r = 0;
        const auto comptes = m_comptage.Comptes();
        for (std::size_t e = 0; e < comptes.size(); ++e)
            if (comptes[e] > MaxCount) {
                MaxCount = comptes[e];
                r = e;
            }
        return comptes.empty() ? std::string()
                               : *m_especes.label[static_cast<std::size_t>(m_comptage.Especes()[r])];
    }

    const EspecesInternees& m_especes;
    Recherche<Critere> m_recherche;
    ComptageEnOrdre m_comptage;
};

}  // namespace

template <class Critere>
PNoeud Construire(const dataset::ListeSpecimens& Specimens, std::int32_t ProfMax, const Regles& regles) {
    const EspecesInternees especes(Specimens);
    Constructeur<Critere> c(especes, regles);
    Tris tris = ProfMax != 0 ? c.TrierRacine() : Tris();
    return c.Construire(especes.Tous(), std::move(tris), ProfMax);
}

template PNoeud Construire<CritereGini>(const dataset::ListeSpecimens&, std::int32_t, const Regles&);
template PNoeud Construire<CritereRatioDeGain>(const dataset::ListeSpecimens&, std::int32_t, const Regles&);

}  // namespace morvane::tree::detail
