// The split search of a node numbers its species, chooses its characters and sweeps them,
// one after the other or in two halves.
#include "tree/detail/recherche.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "commun/erreurs.h"
#include "tree/detail/tampons.h"

namespace morvane::tree::detail {

using dataset::Inconnu;

namespace {

// PlusGrandCompte gives the most specimens that one species has, which no count of a node
// goes beyond.
std::size_t PlusGrandCompte(const EspecesInternees& especes) {
    std::vector<std::size_t> comptes(especes.hash.size());
    std::size_t plusGrand = 0;
    for (const std::int32_t s : especes.espece) plusGrand = std::max(plusGrand, ++comptes[static_cast<std::size_t>(s)]);
    return plusGrand;
}

// PlusPetiteTaille gives the fewest values that a specimen has.
std::size_t PlusPetiteTaille(const dataset::ListeSpecimens& specimens) {
    std::size_t plusPetite = std::numeric_limits<std::size_t>::max();
    for (const dataset::TSpecimen* s : specimens) plusPetite = std::min(plusPetite, s->caracteres.size());
    return plusPetite;
}

}  // namespace

template <class Critere>
struct Recherche<Critere>::AtelierNoeud {
    explicit AtelierNoeud(std::size_t especes) : local(especes, -1) {}

    // Localiser numbers the node's species from 0 to k - 1 in first-appearance order, and
    // returns k. `lp`, when given, receives each position's local species, so that one pass
    // over scattered records serves both. `sansParPosition`, when given, receives each
    // position's bits of sansValeur in the same pass.
    template <class L = std::int32_t>
    std::size_t Localiser(const EspecesInternees& especes, const Liste& noeud, L* lp = nullptr,
                          const std::uint64_t* sansValeur = nullptr, std::uint64_t* sansParPosition = nullptr) {
        presentes.clear();
        // A deep node's specimens lie scattered over the table, so the pass asks for their
        // arrays' entries some specimens ahead.
        constexpr std::size_t avance = 16;
        for (std::size_t p = 0; p < noeud.size(); ++p) {
            if (p + avance < noeud.size()) {
                const auto loin = static_cast<std::size_t>(noeud[p + avance]);
                __builtin_prefetch(&especes.espece[loin]);
                if (sansParPosition != nullptr) __builtin_prefetch(&sansValeur[loin]);
            }
            const auto i = static_cast<std::size_t>(noeud[p]);
            if (sansParPosition != nullptr) sansParPosition[p] = sansValeur[i];
            const std::int32_t s = especes.espece[i];
            std::int32_t& l = local[static_cast<std::size_t>(s)];
            if (l < 0) {
                l = static_cast<std::int32_t>(presentes.size());
                presentes.push_back(s);
            }
            if (lp != nullptr) lp[p] = static_cast<L>(l);
        }
        return presentes.size();
    }
    void Oublier() {
        for (const std::int32_t s : presentes) local[static_cast<std::size_t>(s)] = -1;
    }

    std::vector<std::int32_t> local;      // A species maps to its local number, or -1 outside the node.
    std::vector<std::int32_t> presentes;  // A local number maps to its species.
    std::vector<char> drapeaux;
    std::vector<std::int32_t> manquants;
    std::vector<std::uint64_t> sans;  // It holds the bits by position while a node's missing values are counted.
};

template <class Critere>
Recherche<Critere>::Recherche(const EspecesInternees& especes, const Regles& regles, const ReglagesRecherche& reglages,
                              Execution& execution, const TriPrealable& tri)
    : m_especes(especes),
      m_regles(regles),
      m_reglages(reglages),
      m_execution(execution),
      m_tri(tri),
      m_tables(especes.specimens.size(), PlusGrandCompte(especes)),
      m_tailleMin(PlusPetiteTaille(especes.specimens)),
      m_contexte{m_tables, {regles.regrouperEspeces, regles.ecarts}, reglages, especes.specimens, execution},
      m_ateliers(execution, especes.hash.size()),
      m_balayages(execution, m_contexte) {}

template <class Critere>
Recherche<Critere>::~Recherche() = default;

template <class Critere>
void Recherche<Critere>::Chercher(const Liste& noeud, double impurete, const Tris& tris, SplitCandidate& meilleur) {
    const auto lireLeSeuil = [&] {
        if (meilleur.debutDuGroupe >= 0) meilleur.Seuil = SeuilDuGroupe(noeud, tris, meilleur);
        meilleur.debutDuGroupe = -1;
    };
    try {
        ChercherLeTest(noeud, impurete, tris, meilleur);
    } catch (...) {
        lireLeSeuil();
        throw;
    }
    lireLeSeuil();
}

// The threshold of a test's group of equal values is the group's first value in the
// ascending sort of the node's known values. Equal values are one double, except 0 and -0,
// which compare equal: that sort decides which of them comes first, and the search runs it
// here only for such a group.
template <class Critere>
double Recherche<Critere>::SeuilDuGroupe(const Liste& noeud, const Tris& tris, const SplitCandidate& test) const {
    const auto j = static_cast<std::size_t>(test.IndexCaractere);
    const OrdreEmballe& ordre = tris.parCaractere[static_cast<std::size_t>(m_tri.Colonne(j))];
    const auto valeur = [&](std::size_t p) {
        return m_especes.specimens[static_cast<std::size_t>(noeud[p])]->caracteres[j];
    };
    const auto debut = static_cast<std::size_t>(test.debutDuGroupe);
    const double v = valeur(static_cast<std::size_t>(ordre[debut].position));
    if (v != 0) return v;
    // 0 and -0 share a rank, so the step reads the group's own values.
    bool melange = false;
    for (std::size_t k = debut; k < ordre.size() && ordre[k].rang == test.rang; ++k)
        melange |= std::signbit(valeur(static_cast<std::size_t>(ordre[k].position))) != std::signbit(v);
    if (!melange) return v;
    std::vector<double> triees;
    for (std::size_t p = 0; p < noeud.size(); ++p)
        if (const double x = valeur(p); x != Inconnu) triees.push_back(x);
    std::sort(triees.begin(), triees.end());
    return triees[debut];
}

template <class Critere>
void Recherche<Critere>::ChercherLeTest(const Liste& noeud, double impurete, const Tris& tris,
                                        SplitCandidate& meilleur) {
    meilleur = SplitCandidate{};
    if (noeud.empty()) return;  // An empty node has no value to read and no candidate.
    AtelierNoeud& atelier = m_ateliers.Local();
    const std::vector<std::int32_t> caracteres = Caracteres(noeud, atelier);
    Noeud etat(noeud, impurete);
    NumeroterLesEspeces(atelier, etat);
    if (!m_tri.SansValeur().empty()) CompterLesManquants(tris, atelier.sans.data(), etat);
    const std::size_t tailleMin = TailleMinDuNoeud(noeud, caracteres);
    if (!m_reglages.EnDeuxTemps(noeud.size(), m_execution.Fils()) || caracteres.size() < 2)
        BalayerLUnApresLAutre(etat, tris, caracteres, tailleMin, meilleur);
    else
        BalayerEnDeuxTemps(etat, tris, caracteres, tailleMin, meilleur);
}

// This step numbers the node's species in first-appearance order, and notes each position's
// species with the species' hashes and counts. It copies each specimen's missing-value bits
// in the same pass, because two scattered reads at once cost less than one after the other.
template <class Critere>
void Recherche<Critere>::NumeroterLesEspeces(AtelierNoeud& atelier, Noeud& etat) {
    const Liste& noeud = etat.liste;
    const std::size_t n = noeud.size();
    const std::vector<std::uint64_t>& sansValeur = m_tri.SansValeur();
    const bool avecManques = !sansValeur.empty();
    if (avecManques) {
        Vider(atelier.sans, n);
        atelier.sans.resize(n);
    }
    std::uint64_t* const sans = avecManques ? atelier.sans.data() : nullptr;
    if (m_reglages.EspecesSurDeuxOctets(m_especes.hash.size())) {
        etat.lp16.resize(n);
        etat.k = atelier.Localiser(m_especes, noeud, etat.lp16.data(), sansValeur.data(), sans);
    } else {
        etat.lp32.resize(n);
        etat.k = atelier.Localiser(m_especes, noeud, etat.lp32.data(), sansValeur.data(), sans);
    }
    etat.hashLocal.resize(etat.k);
    for (std::size_t l = 0; l < etat.k; ++l)
        etat.hashLocal[l] = m_especes.hash[static_cast<std::size_t>(atelier.presentes[l])];
    etat.comptes.assign(etat.k, 0);
    for (std::size_t p = 0; p < n; ++p) ++etat.comptes[etat.Espece(p)];
    atelier.Oublier();
}

// This step counts, per presorted order and species, the node's specimens without an entry
// in that order, from the bits that NumeroterLesEspeces copied by position.
template <class Critere>
void Recherche<Critere>::CompterLesManquants(const Tris& tris, const std::uint64_t* sans, Noeud& etat) const {
    etat.manquants.assign(tris.parCaractere.size() * etat.k, 0);
    for (std::size_t p = 0; p < etat.liste.size(); ++p) {
        for (std::uint64_t bits = sans[p]; bits != 0; bits &= bits - 1) {
            const auto c = static_cast<std::size_t>(std::countr_zero(bits));
            ++etat.manquants[c * etat.k + etat.Espece(p)];
        }
    }
}

// The node's fewest values come from its records only when a character lies past the
// table's fewest, because each specimen's record lies somewhere else in the table.
template <class Critere>
std::size_t Recherche<Critere>::TailleMinDuNoeud(const Liste& noeud, std::span<const std::int32_t> caracteres) const {
    const auto auDela = [&](std::int32_t idx) { return idx >= 0 && static_cast<std::size_t>(idx) >= m_tailleMin; };
    if (!std::ranges::any_of(caracteres, auDela)) return m_tailleMin;
    std::size_t tailleMin = std::numeric_limits<std::size_t>::max();
    for (const std::int32_t i : noeud)
        tailleMin = std::min(tailleMin, m_especes.specimens[static_cast<std::size_t>(i)]->caracteres.size());
    return tailleMin;
}

// A sweep reads every specimen's value, so a specimen without one ends the search.
template <class Critere>
OrdreDuCaractere Recherche<Critere>::OrdreDe(const Tris& tris, std::int32_t idx, std::size_t tailleMin) const {
    if (idx < 0 || static_cast<std::size_t>(idx) >= tailleMin) throw ErreurHorsLimites();
    const auto c = static_cast<std::size_t>(m_tri.Colonne(static_cast<std::size_t>(idx)));
    return {tris.parCaractere[c], &m_tri.Admis(c), c};
}

// A small node sweeps its characters one after the other on the calling thread, and stops
// at a test that nothing beats.
template <class Critere>
void Recherche<Critere>::BalayerLUnApresLAutre(const Noeud& etat, const Tris& tris,
                                               std::span<const std::int32_t> caracteres, std::size_t tailleMin,
                                               SplitCandidate& meilleur) {
    Balayage<Critere>& balayage = m_balayages.Local();
    double meilleurScore = Critere::Depart;
    for (std::size_t c = 0; c < caracteres.size(); ++c) {
        // Past a test that nothing beats, the characters left change nothing, unless one of
        // them would end the search with an error.
        if (Critere::Imbattable(meilleurScore, etat.liste.size()) && SansErreur(caracteres.subspan(c), tailleMin))
            return;
        balayage.Balayer(etat, caracteres[c], OrdreDe(tris, caracteres[c], tailleMin), meilleurScore, meilleur);
    }
}

// A large node finds each character's first best on its own, and then the first best of
// those in character order: that is the same test as one sweep after the other, whatever
// ran first. Between the halves of the sweeps, the best score that some cut of the node is
// sure of spares the exact scores of the cuts that cannot reach it; without it, every
// character would score its own best exactly.
template <class Critere>
void Recherche<Critere>::BalayerEnDeuxTemps(const Noeud& etat, const Tris& tris,
                                            std::span<const std::int32_t> caracteres, std::size_t tailleMin,
                                            SplitCandidate& meilleur) {
    struct Resultat {
        double assure = Critere::Depart;
        typename Balayage<Critere>::Reprise reprise;
        double score = Critere::Depart;
        SplitCandidate split;
    };
    const bool partager = m_reglages.Partager(etat.liste.size(), m_execution.Fils());
    std::vector<Resultat> resultats(caracteres.size());
    m_execution.PourChaque(caracteres.size(), partager, [&](std::size_t c) {
        Resultat& r = resultats[c];
        Balayage<Critere>& balayage = m_balayages.Local();
        r.assure = balayage.PremierTour(etat, caracteres[c], OrdreDe(tris, caracteres[c], tailleMin), Critere::Depart);
        balayage.Garder(r.reprise);
    });
    double borne = Critere::Depart;
    for (const Resultat& r : resultats)
        if (Critere::EstMeilleur(r.assure, borne)) borne = r.assure;
    m_execution.PourChaque(caracteres.size(), partager, [&](std::size_t c) {
        Resultat& r = resultats[c];
        if (r.reprise.candidats.empty()) return;
        Balayage<Critere>& balayage = m_balayages.Local();
        balayage.Reprendre(r.reprise);
        balayage.SecondTour(etat, caracteres[c], OrdreDe(tris, caracteres[c], tailleMin), borne, r.score, r.split);
    });
    double meilleurScore = Critere::Depart;
    for (const Resultat& r : resultats)
        if (r.split.IndexCaractere != -1 && Critere::EstMeilleur(r.score, meilleurScore)) {
            meilleurScore = r.score;
            meilleur = r.split;
        }
}

// SansErreur tells whether sweeping these characters, at a node whose specimens have at
// least tailleMin values, cannot throw.
template <class Critere>
bool Recherche<Critere>::SansErreur(std::span<const std::int32_t> caracteres, std::size_t tailleMin) const {
    return std::ranges::all_of(caracteres, [&](std::int32_t idx) {
        const auto j = static_cast<std::size_t>(idx);
        return idx >= 0 && j < tailleMin && j < m_regles.ecarts.size();
    });
}

template <class Critere>
std::vector<std::int32_t> Recherche<Critere>::Caracteres(const Liste& noeud, AtelierNoeud& atelier) {
    if (const auto* fixes = std::get_if<CaracteresFixes>(&m_regles.caracteres))
        return {fixes->liste.begin(), fixes->liste.end()};
    // The search tries the characters below the first specimen's count of values (and below
    // nombreNoms) for which every species of the node has a known value. A specimen with
    // fewer values than the first is an error.
    const std::size_t nombreNoms = std::get<CaracteresUtilisablesDuNoeud>(m_regles.caracteres).nombreNoms;
    const dataset::ListeSpecimens& specimens = m_especes.specimens;
    const std::size_t dim = specimens[static_cast<std::size_t>(noeud.front())]->caracteres.size();
    for (const std::int32_t i : noeud)
        if (specimens[static_cast<std::size_t>(i)]->caracteres.size() < dim) throw ErreurHorsLimites();
    const std::size_t k = atelier.Localiser(m_especes, noeud);
    atelier.drapeaux.assign(k * dim, 0);
    // Each species counts the characters it has no known value for yet. Once none is left,
    // its other specimens have nothing to add, and the pass skips most of a large node's.
    atelier.manquants.assign(k, static_cast<std::int32_t>(dim));
    for (const std::int32_t i : noeud) {
        const auto s = static_cast<std::size_t>(m_especes.espece[static_cast<std::size_t>(i)]);
        const auto l = static_cast<std::size_t>(atelier.local[s]);
        std::int32_t& manquants = atelier.manquants[l];
        if (manquants == 0) continue;
        const dataset::Valeurs c = specimens[static_cast<std::size_t>(i)]->caracteres;
        char* d = &atelier.drapeaux[l * dim];
        for (std::size_t j = 0; j < dim; ++j)
            if (!d[j] && c[j] != Inconnu) {
                d[j] = 1;
                --manquants;
            }
    }
    atelier.Oublier();
    std::vector<std::int32_t> resultat;
    for (std::size_t j = 0; j < std::min(dim, nombreNoms); ++j) {
        bool partout = true;
        for (std::size_t l = 0; l < k && partout; ++l) partout = atelier.drapeaux[l * dim + j] != 0;
        if (partout) resultat.push_back(static_cast<std::int32_t>(j));
    }
    return resultat;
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
        // The search runs on one thread, so that an error leaves the best test found before
        // it, as a single sweep does.
        OptionsConstruction options;
        options.fils = 1;
        options.reglages.specimensEnDeuxTemps = std::numeric_limits<std::size_t>::max();
        Execution execution(options, Specimens.size());
        const EspecesInternees especes(Specimens);
        TriPrealable tri(especes, regles, options.reglages, execution);
        Recherche<Critere> recherche(especes, regles, options.reglages, execution, tri);
        const Liste tous = especes.Tous();
        const Tris tris = tri.TrierRacine(tous);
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
