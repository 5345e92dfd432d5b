// The build's partition replayed node by node, with the builder's placement rules.
#include "tree/repartition.h"

#include <utility>

#include "commun/erreurs.h"
#include "tree/c45.h"
#include "tree/cart.h"
#include "tree/primitives.h"

namespace morvane::tree {

using dataset::ListeSpecimens;

namespace {

// A node still to visit, with the list the build handed it.
struct Cadre {
    const TNoeud* noeud;
    ListeSpecimens liste;
    std::int32_t profondeur;
    std::int32_t parent;
    Cote cote;  // which child of the parent it is
};

void Ajouter(ListeSpecimens& a, const ListeSpecimens& b) { a.insert(a.end(), b.begin(), b.end()); }

}  // namespace

Repartition Repartir(const TNoeud* racine, const ListeSpecimens& Specimens, Methode methode,
                     const VisiteurRepartition& visiter) {
    const auto purete = [methode](const ListeSpecimens& l) { return methode == Methode::CART ? Gini(l) : Entropie(l); };
    Repartition r;
    if (racine == nullptr) return r;
    r.specimens.reserve(Specimens.size());

    // Invariant: the pending lists are disjoint pieces of Specimens, so the stack holds at
    // most one pointer per specimen however deep the tree.
    std::vector<Cadre> pile;
    pile.push_back(Cadre{racine, Specimens, 0, -1, Cote::Gauche});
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
        if (visiter) visiter(static_cast<std::size_t>(indice), c.liste);

        ListeSpecimens Valides, InconnusTotal;
        for (const dataset::TSpecimen* s : c.liste) (HasCaractereConnu(s->caracteres) ? Valides : InconnusTotal).push_back(s);
        c.liste = ListeSpecimens();
        n.sansValeur = InconnusTotal.size();

        if (c.noeud->IsFeuille) {
            Ajouter(r.specimens, Valides);
            Ajouter(r.specimens, InconnusTotal);
            n.fin = r.specimens.size();
            continue;
        }

        ListeSpecimens G, D, Inc;
        SplitSpecimens(Valides, c.noeud->IndexCaractere, c.noeud->Seuil, G, D, Inc);
        n.inconnus = Inc.size();
        n.coteInconnus = purete(G) > purete(D) ? Cote::Droite : Cote::Gauche;
        Ajouter(n.coteInconnus == Cote::Gauche ? G : D, Inc);
        n.coteSansValeur = G.size() > D.size() ? Cote::Droite : Cote::Gauche;
        Ajouter(n.coteSansValeur == Cote::Gauche ? G : D, InconnusTotal);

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

std::span<const dataset::TSpecimen* const> SpecimensDe(const Repartition& r, std::size_t i) {
    const NoeudReparti& n = r.noeuds.at(i);
    return std::span<const dataset::TSpecimen* const>(r.specimens).subspan(n.debut, n.fin - n.debut);
}

std::int32_t FeuilleDe(const Repartition& r, const std::vector<double>& caracteres) {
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
