// The build's partition replayed node by node, with the builder's placement rules.
#include "tree/repartition.h"

#include <string_view>
#include <unordered_map>
#include <utility>

#include "commun/erreurs.h"
#include "tree/detail/criteres.h"
#include "tree/detail/parcours.h"
#include "tree/dictionnaire_especes.h"
#include "tree/primitives.h"

namespace morvane::tree {

using dataset::ListeSpecimens;

namespace {

// A node's specimens as positions in the replayed list, in the builder's order.
using Liste = std::vector<std::int32_t>;

// A node still to visit, with the list the build handed it.
struct Cadre {
    const TNoeud* noeud;
    Liste liste;
    std::int32_t profondeur;
    std::int32_t parent;
    Cote cote;  // which child of the parent it is
};

void Ajouter(Liste& a, const Liste& b) { a.insert(a.end(), b.begin(), b.end()); }

class Rejeu {
public:
    Rejeu(const ListeSpecimens& specimens, Methode methode) : m_specimens(specimens), m_methode(methode) {
        // Labels interned and hashed once: scoring a side then touches no string, which
        // matters at a hundred thousand specimens times the depth.
        std::unordered_map<std::string_view, std::int32_t> ids;
        m_espece.reserve(specimens.size());
        m_aUneValeur.reserve(specimens.size());
        for (const dataset::TSpecimen* s : specimens) {
            const auto [it, nouveau] = ids.try_emplace(s->espece, static_cast<std::int32_t>(m_hash.size()));
            if (nouveau) m_hash.push_back(HashEspece(s->espece));
            m_espece.push_back(it->second);
            m_aUneValeur.push_back(HasCaractereConnu(s->caracteres));
        }
        m_compte.assign(m_hash.size(), 0);
    }

    Repartition Executer(const TNoeud* racine, const VisiteurRepartition& visiter);

private:
    // Gini or entropy of a list, as Gini and Entropie compute it on the same list: the
    // counts in the walk order of a species-count map filled in list order.
    double Purete(const Liste& liste) {
        m_apparition.clear();
        for (const std::int32_t i : liste)
            if (m_compte[m_espece[i]]++ == 0) m_apparition.push_back(m_espece[i]);
        m_parcours.Calculer(m_apparition, m_hash, m_ordre);
        m_comptes.clear();
        for (const std::int32_t e : m_ordre) m_comptes.push_back(m_compte[e]);
        for (const std::int32_t e : m_apparition) m_compte[e] = 0;
        const double n = static_cast<double>(liste.size());
        return m_methode == Methode::CART ? detail::GiniDesComptes(m_comptes, n) : detail::EntropieDesComptes(m_comptes, n);
    }

    ListeSpecimens Specimens(const Liste& liste) const {
        ListeSpecimens l;
        l.reserve(liste.size());
        for (const std::int32_t i : liste) l.push_back(m_specimens[i]);
        return l;
    }

    const ListeSpecimens& m_specimens;
    const Methode m_methode;
    std::vector<std::int32_t> m_espece;  // interned label of each specimen
    std::vector<std::uint32_t> m_hash;   // HashEspece of each interned label
    std::vector<char> m_aUneValeur;      // HasCaractereConnu of each specimen
    detail::OrdreDeParcours m_parcours;
    std::vector<std::int32_t> m_compte, m_apparition, m_ordre, m_comptes;
};

Repartition Rejeu::Executer(const TNoeud* racine, const VisiteurRepartition& visiter) {
    Repartition r;
    if (racine == nullptr) return r;
    r.specimens.reserve(m_specimens.size());

    // Invariant: the pending lists are disjoint pieces of the list, so the stack holds at
    // most one entry per specimen however deep the tree.
    std::vector<Cadre> pile;
    Liste tous(m_specimens.size());
    for (std::size_t i = 0; i < tous.size(); ++i) tous[i] = static_cast<std::int32_t>(i);
    pile.push_back(Cadre{racine, std::move(tous), 0, -1, Cote::Gauche});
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
        for (const std::int32_t i : c.liste) (m_aUneValeur[i] ? Valides : InconnusTotal).push_back(i);
        c.liste = Liste();
        n.sansValeur = InconnusTotal.size();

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
        n.coteInconnus = Purete(G) > Purete(D) ? Cote::Droite : Cote::Gauche;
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

}  // namespace

Repartition Repartir(const TNoeud* racine, const ListeSpecimens& Specimens, Methode methode,
                     const VisiteurRepartition& visiter) {
    return Rejeu(Specimens, methode).Executer(racine, visiter);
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
