// The split search by one sorted sweep per character with running species counts.
#include "tree/detail/balayage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "commun/erreurs.h"
#include "tree/detail/ecart.h"

namespace morvane::tree::detail {

using dataset::Inconnu;

template <class Critere>
Recherche<Critere>::Recherche(const EspecesInternees& especes, const Regles& regles)
    : m_especes(especes),
      m_regles(regles),
      m_tables(especes.specimens.size()),
      m_local(especes.hash.size(), -1),
      m_critere(m_tables) {}

template <class Critere>
Tris Recherche<Critere>::TrierRacine() {
    const dataset::ListeSpecimens& specimens = m_especes.specimens;
    std::size_t tailleMax = 0;
    for (const dataset::TSpecimen* s : specimens) tailleMax = std::max(tailleMax, s->caracteres.size());
    // Every character a search may read: the fixed list's, or all those below the count of names.
    m_colonne.assign(tailleMax, -1);
    std::int32_t nb = 0;
    const auto retenir = [&](std::size_t j) {
        if (j < tailleMax && m_colonne[j] < 0) m_colonne[j] = nb++;
    };
    if (const auto* fixes = std::get_if<CaracteresFixes>(&m_regles.caracteres)) {
        for (const std::int32_t j : fixes->liste)
            if (j >= 0) retenir(static_cast<std::size_t>(j));
    } else {
        const std::size_t nombreNoms = std::get<CaracteresUtilisablesDuNoeud>(m_regles.caracteres).nombreNoms;
        for (std::size_t j = 0; j < std::min(tailleMax, nombreNoms); ++j) retenir(j);
    }
    Tris tris;
    tris.parCaractere.resize(static_cast<std::size_t>(nb));
    for (std::size_t j = 0; j < tailleMax; ++j) {
        if (m_colonne[j] < 0) continue;
        Liste& t = tris.parCaractere[static_cast<std::size_t>(m_colonne[j])];
        for (std::size_t i = 0; i < specimens.size(); ++i) {
            const std::vector<double>& c = specimens[i]->caracteres;
            if (j < c.size() && c[j] != Inconnu) t.push_back(static_cast<std::int32_t>(i));
        }
        std::sort(t.begin(), t.end(), [&](std::int32_t a, std::int32_t b) {
            return specimens[static_cast<std::size_t>(a)]->caracteres[j] <
                   specimens[static_cast<std::size_t>(b)]->caracteres[j];
        });
    }
    m_pos.assign(specimens.size(), 0);
    m_cote.assign(specimens.size(), 0);
    return tris;
}

template <class Critere>
void Recherche<Critere>::Repartir(const Tris& tris, const Liste& G, Tris& trisG, Tris& trisD) {
    for (const std::int32_t i : G) m_cote[static_cast<std::size_t>(i)] = 1;
    trisG.parCaractere.resize(tris.parCaractere.size());
    trisD.parCaractere.resize(tris.parCaractere.size());
    for (std::size_t c = 0; c < tris.parCaractere.size(); ++c)
        for (const std::int32_t i : tris.parCaractere[c])
            (m_cote[static_cast<std::size_t>(i)] ? trisG : trisD).parCaractere[c].push_back(i);
    for (const std::int32_t i : G) m_cote[static_cast<std::size_t>(i)] = 0;
}

template <class Critere>
void Recherche<Critere>::Chercher(const Liste& noeud, double impurete, const Tris& tris, SplitCandidate& meilleur) {
    meilleur = SplitCandidate{};
    if (noeud.empty()) return;  // no value to read, no candidate
    const std::vector<std::int32_t> caracteres = Caracteres(noeud);

    m_n = noeud.size();
    m_k = Localiser(noeud);
    m_lp.resize(m_n);
    for (std::size_t p = 0; p < m_n; ++p)
        m_lp[p] = m_local[static_cast<std::size_t>(m_especes.espece[static_cast<std::size_t>(noeud[p])])];
    m_hashLocal.resize(m_k);
    for (std::size_t l = 0; l < m_k; ++l) m_hashLocal[l] = m_especes.hash[static_cast<std::size_t>(m_presentes[l])];
    Oublier();

    std::size_t tailleMin = std::numeric_limits<std::size_t>::max();
    for (std::size_t p = 0; p < m_n; ++p) {
        m_pos[static_cast<std::size_t>(noeud[p])] = static_cast<std::int32_t>(p);
        tailleMin = std::min(tailleMin, m_especes.specimens[static_cast<std::size_t>(noeud[p])]->caracteres.size());
    }
    m_valeurs.resize(m_n);
    m_retire.resize(m_n);

    const typename Critere::Noeud constantes(impurete, m_n);
    double meilleurScore = Critere::Depart;
    for (const std::int32_t idx : caracteres) {
        // Every specimen's value is read: a specimen without one ends the search.
        if (idx < 0 || static_cast<std::size_t>(idx) >= tailleMin) throw ErreurHorsLimites();
        Balayer(noeud, idx, tris, constantes, meilleurScore, meilleur);
    }
}

template <class Critere>
std::vector<std::int32_t> Recherche<Critere>::Caracteres(const Liste& noeud) {
    if (const auto* fixes = std::get_if<CaracteresFixes>(&m_regles.caracteres))
        return {fixes->liste.begin(), fixes->liste.end()};
    return Utilisables(noeud, std::get<CaracteresUtilisablesDuNoeud>(m_regles.caracteres).nombreNoms);
}

// CaracteresUtilisables of the node, from per-species flags: the characters below the first
// specimen's count of values (and below nombreNoms) that every species has a known value
// for; a specimen with fewer values than the first is an error.
template <class Critere>
std::vector<std::int32_t> Recherche<Critere>::Utilisables(const Liste& noeud, std::size_t nombreNoms) {
    const dataset::ListeSpecimens& specimens = m_especes.specimens;
    const std::size_t dim = specimens[static_cast<std::size_t>(noeud.front())]->caracteres.size();
    for (const std::int32_t i : noeud)
        if (specimens[static_cast<std::size_t>(i)]->caracteres.size() < dim) throw ErreurHorsLimites();
    const std::size_t k = Localiser(noeud);
    m_drapeaux.assign(k * dim, 0);
    for (const std::int32_t i : noeud) {
        const std::vector<double>& c = specimens[static_cast<std::size_t>(i)]->caracteres;
        const auto l = static_cast<std::size_t>(m_local[static_cast<std::size_t>(m_especes.espece[static_cast<std::size_t>(i)])]);
        char* d = &m_drapeaux[l * dim];
        for (std::size_t j = 0; j < dim; ++j)
            if (c[j] != Inconnu) d[j] = 1;
    }
    Oublier();
    std::vector<std::int32_t> resultat;
    for (std::size_t j = 0; j < std::min(dim, nombreNoms); ++j) {
        bool partout = true;
        for (std::size_t l = 0; l < k && partout; ++l) partout = m_drapeaux[l * dim + j] != 0;
        if (partout) resultat.push_back(static_cast<std::int32_t>(j));
    }
    return resultat;
}

// Numbers the node's species 0..k-1 in first-appearance order (m_local, m_presentes).
template <class Critere>
std::size_t Recherche<Critere>::Localiser(const Liste& noeud) {
    m_presentes.clear();
    for (const std::int32_t i : noeud) {
        const std::int32_t s = m_especes.espece[static_cast<std::size_t>(i)];
        std::int32_t& l = m_local[static_cast<std::size_t>(s)];
        if (l < 0) {
            l = static_cast<std::int32_t>(m_presentes.size());
            m_presentes.push_back(s);
        }
    }
    return m_presentes.size();
}

template <class Critere>
void Recherche<Critere>::Oublier() {
    for (const std::int32_t s : m_presentes) m_local[static_cast<std::size_t>(s)] = -1;
}

template <class Critere>
void Recherche<Critere>::Balayer(const Liste& noeud, std::int32_t idx, const Tris& tris,
                                 const typename Critere::Noeud& constantes, double& meilleurScore,
                                 SplitCandidate& meilleur) {
    const auto j = static_cast<std::size_t>(idx);
    const dataset::ListeSpecimens& specimens = m_especes.specimens;
    for (std::size_t p = 0; p < m_n; ++p)
        m_valeurs[p] = specimens[static_cast<std::size_t>(noeud[p])]->caracteres[j];
    m_mesures.clear();
    for (const std::int32_t i : tris.parCaractere[static_cast<std::size_t>(m_colonne[j])])
        m_mesures.push_back({specimens[static_cast<std::size_t>(i)]->caracteres[j], m_pos[static_cast<std::size_t>(i)]});
    const std::size_t m = m_mesures.size();
    if (m < 2 || !(m_mesures.front().v < m_mesures.back().v)) return;  // one value: never a cut

    PreparerBalayage(constantes);
    m_valeursTrieesPretes = false;
    for (std::size_t i = 0; i < m;) {
        const double seuil = m_mesures[i].v;
        const std::size_t debutGroupe = i;
        // Equal values give the same cut, which never replaces an equal best: one candidate.
        do Deplacer(m_mesures[i++].p);
        while (i < m && m_mesures[i].v == seuil);
        if (i == m) break;  // the largest value leaves Droite empty
        if (m_regles.regrouperEspeces && m_especesDesDeuxCotes > 0) continue;
        if (j >= m_regles.ecarts.size()) throw ErreurHorsLimites();
        if (!IsEcartRespecteEntreLesCotes(seuil, m_mesures[i].v, m_regles.ecarts[j])) continue;
        const std::size_t g = i, d = m - i;
        if (!Critere::PeutGagner(m_critere.Borne(g, d), meilleurScore)) continue;
        const double score =
            m_critere.Score(ImpureteCote(Cote::Gauche, g), ImpureteCote(Cote::Droite, d), g, d);
        if (!Critere::EstMeilleur(score, meilleurScore)) continue;
        meilleurScore = score;
        meilleur.IndexCaractere = idx;
        meilleur.Seuil = SeuilDuGroupe(debutGroupe, i);
    }
}

// Every known specimen on Droite, Gauche empty; per species, Droite's positions in list
// order, so that its first one is known as specimens leave.
template <class Critere>
void Recherche<Critere>::PreparerBalayage(const typename Critere::Noeud& constantes) {
    m_comptesDroite.assign(m_k, 0);
    for (const Mesure& x : m_mesures) ++m_comptesDroite[static_cast<std::size_t>(m_lp[static_cast<std::size_t>(x.p)])];
    m_premierG.assign(m_k, std::numeric_limits<std::int32_t>::max());
    m_debut.resize(m_k + 1);
    m_debut[0] = 0;
    for (std::size_t l = 0; l < m_k; ++l) m_debut[l + 1] = m_debut[l] + m_comptesDroite[l];
    m_curseur.assign(m_k, 0);
    m_positions.resize(m_mesures.size());
    for (std::size_t p = 0; p < m_n; ++p) {
        m_retire[p] = 0;
        if (m_valeurs[p] == Inconnu) continue;
        const auto l = static_cast<std::size_t>(m_lp[p]);
        m_positions[static_cast<std::size_t>(m_debut[l] + m_curseur[l]++)] = static_cast<std::int32_t>(p);
    }
    std::fill(m_curseur.begin(), m_curseur.end(), 0);
    m_critere.Preparer(constantes, m_comptesDroite);
    m_especesDesDeuxCotes = 0;
}

// Moves the specimen at position p from Droite to Gauche, every running quantity in O(1)
// (amortised for Droite's first position).
template <class Critere>
void Recherche<Critere>::Deplacer(std::int32_t p) {
    const auto pos = static_cast<std::size_t>(p);
    const auto l = static_cast<std::size_t>(m_lp[pos]);
    const auto [g, d] = m_critere.Deplacer(l);
    m_especesDesDeuxCotes += (d - 1 > 0) - (g > 0);  // on both sides before: g > 0 (d > 0 holds)
    m_premierG[l] = std::min(m_premierG[l], p);
    m_retire[pos] = 1;
    const std::int32_t total = m_debut[l + 1] - m_debut[l];
    while (m_curseur[l] < total &&
           m_retire[static_cast<std::size_t>(m_positions[static_cast<std::size_t>(m_debut[l] + m_curseur[l])])])
        ++m_curseur[l];
}

// The impurity of one side, its terms in the walk order of a map filled in the side's own
// list order (a sublist of the node's): its species ordered by their first position, then
// laid out as the map lays them out.
template <class Critere>
double Recherche<Critere>::ImpureteCote(Cote cote, std::size_t taille) {
    const ComptesDesCotes& comptes = m_critere.Comptes();
    m_apparition.clear();
    for (std::size_t l = 0; l < m_k; ++l)
        if (comptes.Compte(cote, l) > 0) m_apparition.push_back(static_cast<std::int32_t>(l));
    const auto premier = [&](std::int32_t l) {
        const auto s = static_cast<std::size_t>(l);
        return cote == Cote::Gauche ? m_premierG[s] : m_positions[static_cast<std::size_t>(m_debut[s] + m_curseur[s])];
    };
    std::sort(m_apparition.begin(), m_apparition.end(),
              [&](std::int32_t a, std::int32_t b) { return premier(a) < premier(b); });
    m_parcours.Calculer(m_apparition, m_hashLocal, m_ordre);
    m_comptes.clear();
    for (const std::int32_t l : m_ordre) m_comptes.push_back(comptes.Compte(cote, static_cast<std::size_t>(l)));
    return Critere::Impurete(m_comptes, taille);
}

// The threshold of a group of equal values: its first value in the ascending sort of the
// node's known values. Equal values are one double, except 0 and -0, which compare equal:
// which of them comes first is up to that sort, done here only for such a group.
template <class Critere>
double Recherche<Critere>::SeuilDuGroupe(std::size_t debut, std::size_t fin) {
    const double v = m_mesures[debut].v;
    if (v != 0) return v;
    bool melange = false;
    for (std::size_t r = debut; r < fin; ++r) melange |= std::signbit(m_mesures[r].v) != std::signbit(v);
    if (!melange) return v;
    if (!m_valeursTrieesPretes) {
        m_valeursTriees.clear();
        for (std::size_t p = 0; p < m_n; ++p)
            if (m_valeurs[p] != Inconnu) m_valeursTriees.push_back(m_valeurs[p]);
        std::sort(m_valeursTriees.begin(), m_valeursTriees.end());
        m_valeursTrieesPretes = true;
    }
    return m_valeursTriees[debut];
}

template <class Critere>
void ChercherSplit(const dataset::ListeSpecimens& Specimens, const Regles& regles, std::int32_t& IndexCaractere,
                   double& Seuil) {
    SplitCandidate meilleur;
    const auto copier = [&] {
        IndexCaractere = meilleur.IndexCaractere;
        Seuil = meilleur.Seuil;
    };
    try {
        const EspecesInternees especes(Specimens);
        Recherche<Critere> recherche(especes, regles);
        const Tris tris = recherche.TrierRacine();
        const Liste tous = especes.Tous();
        ComptageEnOrdre comptage(especes);
        comptage.Compter(tous);
        recherche.Chercher(tous, Critere::Impurete(comptage.Comptes(), tous.size()), tris, meilleur);
    } catch (...) {
        copier();
        throw;
    }
    copier();
}

template class Recherche<CritereGini>;
template class Recherche<CritereRatioDeGain>;
template void ChercherSplit<CritereGini>(const dataset::ListeSpecimens&, const Regles&, std::int32_t&, double&);
template void ChercherSplit<CritereRatioDeGain>(const dataset::ListeSpecimens&, const Regles&, std::int32_t&,
                                                double&);

}  // namespace morvane::tree::detail
