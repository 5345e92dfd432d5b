// The build's partition replayed node by node, with the builder's placement rules.
#include "tree/repartition.h"

#include <utility>

#include "commun/erreurs.h"
#include "tree/detail/criteres.h"
#include "tree/detail/especes.h"
#include "tree/detail/placement.h"
#include "tree/primitives.h"
#include "tree/tolerance.h"

namespace morvane::tree {

using dataset::ListeSpecimens;

namespace {

using detail::Liste;  // a node's specimens as positions in the replayed list, in the builder's order

// A node still to visit, with the list the build handed it.
struct Cadre {
    const TNoeud* noeud;
    Liste liste;
    std::int32_t profondeur;
    std::int32_t parent;
    Cote cote;  // which child of the parent it is
};

class Rejeu {
public:
    Rejeu(const ListeSpecimens& specimens, Methode methode, double tolerance)
        : m_specimens(specimens),
          m_methode(methode),
          m_tolerance(tolerance),
          m_especes(specimens),
          m_comptage(m_especes) {}

    Repartition Executer(const TNoeud* racine, const VisiteurRepartition& visiter);

private:
    void SuivreLesEspeces(Cadre& c, NoeudReparti& n, std::int32_t indice, std::vector<Cadre>& pile);

    // The impurity the builder scores a side with, from the same interned labels and counts.
    double Purete(const Liste& liste) {
        m_comptage.Compter(liste);
        return m_methode == Methode::CART ? detail::CritereGini::Impurete(m_comptage.Comptes(), liste.size())
                                          : detail::CritereRatioDeGain::Impurete(m_comptage.Comptes(), liste.size());
    }

    ListeSpecimens Specimens(const Liste& liste) const {
        ListeSpecimens l;
        l.reserve(liste.size());
        for (const std::int32_t i : liste) l.push_back(m_specimens[static_cast<std::size_t>(i)]);
        return l;
    }

    const ListeSpecimens& m_specimens;
    const Methode m_methode;
    const double m_tolerance;
    const detail::EspecesInternees m_especes;
    detail::ComptageEnOrdre m_comptage;
};

// A tolerant key's test node sends every specimen with its species, in the order of the
// node's list, as the tolerant builder does. Its specimens without the tested value, or
// without any value, go with their species too; a specimen that FeuilleDe leads down
// without its species takes the side that holds more specimens, Gauche on a tie.
void Rejeu::SuivreLesEspeces(Cadre& c, NoeudReparti& n, std::int32_t indice, std::vector<Cadre>& pile) {
    const std::int32_t idx = c.noeud->IndexCaractere;
    const ListeSpecimens liste = Specimens(c.liste);
    const std::vector<bool> droite = CotesParEspece(liste, idx, c.noeud->Seuil);
    Liste G, D;
    for (std::size_t k = 0; k < c.liste.size(); ++k) {
        (droite[k] ? D : G).push_back(c.liste[k]);
        if (m_especes.aUneValeur[static_cast<std::size_t>(c.liste[k])] &&
            dataset::Valeur(*liste[k], idx) == dataset::Inconnu)
            ++n.inconnus;
    }
    n.coteInconnus = n.coteSansValeur = D.size() > G.size() ? Cote::Droite : Cote::Gauche;
    if (c.noeud->Droite) pile.push_back(Cadre{c.noeud->Droite.get(), std::move(D), c.profondeur + 1, indice, Cote::Droite});
    if (c.noeud->Gauche) pile.push_back(Cadre{c.noeud->Gauche.get(), std::move(G), c.profondeur + 1, indice, Cote::Gauche});
}

Repartition Rejeu::Executer(const TNoeud* racine, const VisiteurRepartition& visiter) {
    Repartition r;
    if (racine == nullptr) return r;
    r.specimens.reserve(m_specimens.size());

    // Invariant: the pending lists are disjoint pieces of the list, so the stack holds at
    // most one entry per specimen however deep the tree.
    std::vector<Cadre> pile;
    pile.push_back(Cadre{racine, m_especes.Tous(), 0, -1, Cote::Gauche});
    while (!pile.empty()) {
        Cadre c = std::move(pile.back());
        pile.pop_back();

        const auto indice = static_cast<std::int32_t>(r.noeuds.size());
        NoeudReparti& n = r.noeuds.emplace_back();
        n.noeud = c.noeud;
        n.profondeur = c.profondeur;
        n.parent = c.parent;
        n.debut = r.specimens.size();
        if (c.parent >= 0) {
            NoeudReparti& p = r.noeuds[static_cast<std::size_t>(c.parent)];
            (c.cote == Cote::Gauche ? p.gauche : p.droite) = indice;
        }
        if (visiter) visiter(static_cast<std::size_t>(indice), Specimens(c.liste));

        Liste Valides, InconnusTotal;
        for (const std::int32_t i : c.liste) (m_especes.aUneValeur[static_cast<std::size_t>(i)] ? Valides : InconnusTotal).push_back(i);
        n.sansValeur = InconnusTotal.size();
        if (m_tolerance > 0 && !c.noeud->IsFeuille) {
            SuivreLesEspeces(c, n, indice, pile);
            continue;
        }
        c.liste = Liste();

        if (c.noeud->IsFeuille) {
            for (const Liste* l : {&Valides, &InconnusTotal})
                for (const std::int32_t i : *l) r.specimens.push_back(m_specimens[i]);
            n.fin = r.specimens.size();
            continue;
        }

        Liste G, D, Inc;
        const std::int32_t idx = c.noeud->IndexCaractere;
        for (const std::int32_t i : Valides) {
            const double v = dataset::Valeur(*m_specimens[i], idx);
            (v == dataset::Inconnu ? Inc : v <= c.noeud->Seuil ? G : D).push_back(i);
        }
        n.inconnus = Inc.size();
        // The builder's own placement rule, scored as the builder scores.
        const detail::CotesDesNonMesures cotes =
            detail::PlacerLesNonMesures(G, D, Inc, InconnusTotal, [this](const Liste& l) { return Purete(l); });
        n.coteInconnus = cotes.inconnusADroite ? Cote::Droite : Cote::Gauche;
        n.coteSansValeur = cotes.sansValeurADroite ? Cote::Droite : Cote::Gauche;

        // Right pushed first, so that the left subtree is visited (and numbered) first.
        if (c.noeud->Droite) pile.push_back(Cadre{c.noeud->Droite.get(), std::move(D), c.profondeur + 1, indice, Cote::Droite});
        if (c.noeud->Gauche) pile.push_back(Cadre{c.noeud->Gauche.get(), std::move(G), c.profondeur + 1, indice, Cote::Gauche});
    }

    // A subtree follows its root in pre-order, so a test node ends where its last child ends.
    for (std::size_t i = r.noeuds.size(); i-- > 0;) {
        NoeudReparti& n = r.noeuds[i];
        if (n.noeud->IsFeuille) continue;
        const std::int32_t dernier = n.droite >= 0 ? n.droite : n.gauche;
        n.fin = dernier >= 0 ? r.noeuds[static_cast<std::size_t>(dernier)].fin : n.debut;
    }
    return r;
}

}  // namespace

Repartition Repartir(const TNoeud* racine, const ListeSpecimens& Specimens, Methode methode,
                     const VisiteurRepartition& visiter) {
    return Rejeu(Specimens, methode, 0).Executer(racine, visiter);
}

Repartition Repartir(const TNoeud* racine, const ListeSpecimens& Specimens, const ReglesConstruction& regles,
                     const VisiteurRepartition& visiter) {
    return Rejeu(Specimens, regles.methode, regles.tolerance).Executer(racine, visiter);
}

std::span<const dataset::TSpecimen* const> SpecimensDe(const Repartition& r, std::size_t i) {
    const NoeudReparti& n = r.noeuds.at(i);
    return std::span<const dataset::TSpecimen* const>(r.specimens).subspan(n.debut, n.fin - n.debut);
}

std::int32_t FeuilleDe(const Repartition& r, std::span<const double> caracteres) {
    if (r.noeuds.empty()) return -1;
    const bool aUneValeur = HasCaractereConnu(caracteres);
    std::int32_t i = 0;
    while (i >= 0) {
        const NoeudReparti& n = r.noeuds[static_cast<std::size_t>(i)];
        if (n.noeud->IsFeuille) return i;
        Cote cote = n.coteSansValeur;
        if (aUneValeur) {
            const std::int32_t c = n.noeud->IndexCaractere;
            if (c < 0 || static_cast<std::size_t>(c) >= caracteres.size()) throw ErreurHorsLimites();
            const double v = caracteres[static_cast<std::size_t>(c)];
            cote = v == dataset::Inconnu ? n.coteInconnus : v <= n.noeud->Seuil ? Cote::Gauche : Cote::Droite;
        }
        i = cote == Cote::Gauche ? n.gauche : n.droite;
    }
    return -1;
}

}  // namespace morvane::tree
