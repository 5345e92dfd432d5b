// The split search by one sorted sweep per character with running species counts.
#include "tree/detail/balayage.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "commun/erreurs.h"
#include "dataset/cle_ordonnee.h"
#include "tree/detail/ecart.h"
#include "tree/detail/echelle_decimale.h"
#include "tree/detail/tri_par_cles.h"

namespace morvane::tree::detail {

using dataset::Inconnu;

namespace {

// Whether a thread's buffer about to take n elements lets go of its room: when that is far
// more than n, the first nodes being as large as the table and the last ones small, the
// buffers of every thread would otherwise hold the first nodes' room while the tree grows.
bool LacherLaPlace(std::size_t capacite, std::size_t n, std::size_t octetsParElement) {
    constexpr std::size_t octetsGardes = std::size_t{1} << 20;
    return capacite * octetsParElement > octetsGardes && capacite > 4 * n;
}

// Empties a buffer about to take n elements.
template <class T>
void Vider(std::vector<T>& v, std::size_t n) {
    if (LacherLaPlace(v.capacity(), n, sizeof(T))) std::vector<T>().swap(v);
    v.clear();
}

// The most specimens that one species has: no count of a node goes beyond it.
std::size_t PlusGrandCompte(const EspecesInternees& especes) {
    std::vector<std::size_t> comptes(especes.hash.size());
    std::size_t plusGrand = 0;
    for (const std::int32_t s : especes.espece) plusGrand = std::max(plusGrand, ++comptes[static_cast<std::size_t>(s)]);
    return plusGrand;
}

// The fewest values that a specimen has.
std::size_t PlusPetiteTaille(const dataset::ListeSpecimens& specimens) {
    std::size_t plusPetite = std::numeric_limits<std::size_t>::max();
    for (const dataset::TSpecimen* s : specimens) plusPetite = std::min(plusPetite, s->caracteres.size());
    return plusPetite;
}

// The room of a thread's buffer for `octets` bytes.
template <class Tampon>
std::byte* Reserver(Tampon& t, std::size_t octets) {
    if (octets > t.capacite || LacherLaPlace(t.capacite, octets, 1)) {
        t.octets = std::make_unique_for_overwrite<std::byte[]>(octets);
        t.capacite = octets;
    }
    return t.octets.get();
}

}  // namespace

template <class Critere>
struct Recherche<Critere>::AtelierNoeud {
    explicit AtelierNoeud(std::size_t especes) : local(especes, -1) {}

    // Numbers the node's species 0..k-1 in first-appearance order; returns k. `lp`, when
    // given, receives each position's local species: the same pass over scattered records.
    // So does `sansParPosition`, when given, each position's bits of sansValeur.
    template <class L = std::int32_t>
    std::size_t Localiser(const EspecesInternees& especes, const Liste& noeud, L* lp = nullptr,
                          const std::uint64_t* sansValeur = nullptr, std::uint64_t* sansParPosition = nullptr) {
        presentes.clear();
        // A deep node's specimens lie scattered over the table: their arrays' entries asked
        // for some specimens ahead.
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

    std::vector<std::int32_t> local;      // species id -> local number, -1 outside the node
    std::vector<std::int32_t> presentes;  // local number -> species id
    std::vector<char> drapeaux;
    std::vector<std::int32_t> manquants;
    std::vector<std::uint64_t> sans;  // by position, while a node's missing values are counted
};

template <class Critere>
struct Recherche<Critere>::Noeud {
    Noeud(const Liste& liste, double impurete) : liste(liste), constantes(impurete, liste.size()) {}

    const Liste& liste;
    std::size_t k = 0;                      // species, numbered locally 0..k-1
    // Position in the node -> local species, in two bytes while the build has at most 2^16
    // species: a sweep reads it at scattered positions, and a large node's half stays in the
    // cache. In four bytes past that (lp16 then empty).
    std::vector<std::uint16_t> lp16;
    std::vector<std::int32_t> lp32;
    template <class F>
    decltype(auto) AvecEspeces(F&& f) const {
        return lp32.empty() ? f(lp16.data()) : f(lp32.data());
    }
    std::size_t Espece(std::size_t p) const {
        return static_cast<std::size_t>(lp32.empty() ? std::int32_t{lp16[p]} : lp32[p]);
    }
    std::vector<std::uint32_t> hashLocal;   // local species -> its hash
    std::vector<std::int32_t> comptes;      // local species -> its specimens in the node
    // At c * k + l: the node's specimens of local species l without an entry in order c;
    // empty when the orders are too many to say.
    std::vector<std::int32_t> manquants;
    typename Critere::Noeud constantes;
};

// One character's sweep. Invariant while it runs: the specimens of m_mesures[0, i) are on
// Gauche, the others with a known value on Droite.
template <class Critere>
class Recherche<Critere>::Balayage {
public:
    // `specimens`: the build's count, which bounds the entries a cache can take.
    Balayage(const typename Critere::Tables& tables, std::size_t specimens)
        : m_critere(tables), m_tailleCache(std::bit_ceil(std::clamp<std::size_t>(specimens, 16, std::size_t{1} << 16))) {}

    // Takes, in ascending order of threshold, each admissible cut of character idx better
    // than meilleurScore. `trie`: the node's specimens known on idx, ascending.
    void Balayer(const Recherche& r, const Noeud& noeud, std::int32_t idx, Ordre trie, double& meilleurScore,
                 SplitCandidate& meilleur) {
        const double assure = PremierTour(r, noeud, idx, trie, meilleurScore);
        SecondTour(r, noeud, idx, trie, assure, meilleurScore, meilleur);
    }

    // Balayer in two halves, which may run on different threads, the second handed what the
    // first kept through Garder and Reprendre. The first moves the counts alone and keeps the
    // cuts that may be the first best; it returns the score that some admissible cut of the
    // character is sure of. The second scores exactly, in order, those whose optimistic bound
    // reaches `borne`, a score that some admissible cut of the node is sure of: the others
    // score worse than that cut, so none of them is the node's first best.
    double PremierTour(const Recherche& r, const Noeud& noeud, std::int32_t idx, Ordre trie, double meilleurScore);
    void SecondTour(const Recherche& r, const Noeud& noeud, std::int32_t idx, Ordre trie, double borne,
                    double& meilleurScore, SplitCandidate& meilleur);
    struct Reprise;
    void Garder(Reprise& reprise);
    void Reprendre(Reprise& reprise);

private:
    struct Mesure {
        // Left as it is: a sweep writes each one before reading it.
        Mesure() {}
        Mesure(std::int32_t rang, std::int32_t p, std::int32_t l) : rang(rang), p(p), l(l) {}
        std::int32_t rang;  // of the value among the character's distinct values
        std::int32_t p;     // the specimen's position in the node
        std::int32_t l;     // its local species
    };
    // A side as the first pass saw it: the count every species of it has (0 when they
    // differ) and how many species it holds.
    struct Cote1 {
        std::int32_t commun;
        std::size_t especes;
    };
    // An admissible cut of the first pass that may yet be the best: m_mesures[debut, fin)
    // holds its threshold's group, m_mesures[0, fin) is Gauche.
    struct Candidat {
        std::size_t debut, fin;
        double optimiste;
        Cote1 gauche, droite;
    };
    struct Cache {
        std::uint64_t cle = 0;  // 0: empty (a count is never 0)
        double impurete = 0;
    };

public:
    // What the first half leaves to the second: the cuts kept, and Droite's counts at the start.
    struct Reprise {
        std::vector<Candidat> candidats;
        std::vector<std::int32_t> comptesDroite;
    };

private:
    void Commencer(const Recherche& r, const Noeud& noeud, std::int32_t idx, const Ordre& trie);

    // `lp`: the node's local species by position, as Noeud::AvecEspeces gives them.
    template <unsigned W, bool Regrouper, class L>
    double PremierePasse(const Recherche& r, const Noeud& noeud, const OrdreEmballe& ordre, double meilleurScore,
                         const L* lp);
    template <unsigned W, class L, class Admis>
    double PremierePasseParRangs(const Recherche& r, const Noeud& noeud, const OrdreEmballe& ordre,
                                 double meilleurScore, const L* lp, Admis premierAdmis);
    template <unsigned W, class L>
    double PremierePasseParRangs(const Recherche& r, const Noeud& noeud, const OrdreEmballe& ordre,
                                 double meilleurScore, const L* lp);
    template <unsigned W, class Admis>
    void TrouverCoupes(const Recherche& r, const OrdreEmballe& ordre, Admis premierAdmis);
    template <unsigned W, bool Differe, class L>
    void DesDeuxBouts(const Recherche& r, const Noeud& noeud, const OrdreEmballe& ordre, double meilleurScore,
                      const L* lp, double& assure);
    template <unsigned W>
    [[gnu::noinline]] void Envisager(const OrdreEmballe& ordre, std::size_t i, double meilleurScore, double& assure,
                                     std::size_t k);
    // A cut past the gap test, Gauche m_mesures[0, g): kept when its optimistic bound may be
    // the first best, its pessimistic bound raising `assure`; debut() gives the first entry
    // of its threshold's group.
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
    // A species keyed by its first position above its number: one sort of plain integers.
    static std::uint64_t Cle(std::int32_t premier, std::size_t l) {
        return static_cast<std::uint64_t>(premier) << 32 | l;
    }
    template <class Compte>
    double ImpureteDesCles(const Noeud& noeud, std::size_t taille, Compte&& compte);
    // The gap test between two groups next to each other, by their ranks, and by the
    // values at their positions at the extremes.
    bool EcartRespecte(EntreeDOrdre gauche, EntreeDOrdre droite) const {
        if (droite.rang < m_admis->rangExtreme) [[likely]]
            return m_rangsEpars ? m_admis->Admis(gauche.rang, droite.rang)
                                : droite.rang >= m_admis->PremierAdmis(gauche.rang);
        return EcartRespecteAuxExtremes(gauche.position, droite.position);
    }
    bool EcartRespecteAuxExtremes(std::int32_t gauche, std::int32_t droite) const;
    double ValeurEnPosition(std::int32_t p) const;

    Critere m_critere;
    std::vector<Mesure> m_mesures;
    const RangsAdmis* m_admis = nullptr;  // the character's gap test by ranks
    // Whether the sweep's ranks lie far apart, past a cache line of the full table on
    // average: its blocks are then read first. Ranks close together read the full table
    // in order, from cache.
    bool m_rangsEpars = false;
    std::vector<Candidat> m_candidats;
    std::vector<std::size_t> m_coupes;  // the entries before which TrouverCoupes's cuts lie
    // The node and character of the sweep, for the values read only when needed.
    const Recherche* m_recherche = nullptr;
    const Noeud* m_noeud = nullptr;
    std::size_t m_j = 0;
    std::vector<char> m_retire;  // by position: already on Gauche
    // The second pass's sweep: m_mesures[0, m_avance) on Gauche. Per species: its first
    // position on Gauche; Droite's positions in list order
    // (m_positions[m_debut[l], m_debut[l + 1])), m_curseur[l] past those that left.
    std::size_t m_avance = 0;
    bool m_positionsPretes = false;
    std::vector<std::int32_t> m_premierG, m_debut, m_curseur, m_positions;
    std::vector<std::int32_t> m_comptesDroite;  // per local species, Droite's count at the sweep's start
    OrdreDeParcours m_parcours;
    std::vector<std::int32_t> m_apparition, m_ordre;
    std::vector<std::uint64_t> m_cles;
    // Per species, Gauche's then Droite's: first position and count, as read from m_mesures.
    std::vector<std::int32_t> m_lecturePremier, m_lectureCompte;
    std::vector<Serie> m_series;
    // The impurity of a side whose species all have one count, by (count, species), one
    // entry per slot: it depends on nothing else, and tie-heavy nodes score such sides
    // over and over. The slots start few and double, up to m_tailleCache, once they have
    // missed as often as they are many: most tables need a few, and every thread has one.
    std::size_t m_tailleCache;  // a power of two
    std::vector<Cache> m_uneSerie;
    std::size_t m_manques = 0;
};

template <class Critere>
Recherche<Critere>::Recherche(const EspecesInternees& especes, const Regles& regles, Execution& execution)
    : m_especes(especes),
      m_regles(regles),
      m_execution(execution),
      m_tables(especes.specimens.size(), PlusGrandCompte(especes)),
      m_tailleMin(PlusPetiteTaille(especes.specimens)),
      m_droites(execution),
      m_place(especes.specimens.size()),
      m_ateliers(execution, especes.hash.size()),
      m_balayages(execution, m_tables, especes.specimens.size()) {}

template <class Critere>
Recherche<Critere>::~Recherche() = default;

template <class Critere>
Tris Recherche<Critere>::TrierRacine(const Liste& racine) {
    const dataset::ListeSpecimens& specimens = m_especes.specimens;
    for (std::size_t p = 0; p < racine.size(); ++p)
        m_place[static_cast<std::size_t>(racine[p])] = static_cast<std::int32_t>(p);
    std::size_t tailleMax = 0;
    for (const dataset::TSpecimen* s : specimens) tailleMax = std::max(tailleMax, s->caracteres.size());
    // Every character a search may read: the fixed list's, or all those below the count of names.
    m_colonne.assign(tailleMax, -1);
    std::vector<std::size_t> caracteres;
    const auto retenir = [&](std::size_t j) {
        if (j >= tailleMax || m_colonne[j] >= 0) return;
        m_colonne[j] = static_cast<std::int32_t>(caracteres.size());
        caracteres.push_back(j);
    };
    if (const auto* fixes = std::get_if<CaracteresFixes>(&m_regles.caracteres)) {
        for (const std::int32_t j : fixes->liste)
            if (j >= 0) retenir(static_cast<std::size_t>(j));
    } else {
        const std::size_t nombreNoms = std::get<CaracteresUtilisablesDuNoeud>(m_regles.caracteres).nombreNoms;
        for (std::size_t j = 0; j < std::min(tailleMax, nombreNoms); ++j) retenir(j);
    }
    m_ordres.clear();
    m_ordres.resize(caracteres.size());
    m_liberations.clear();
    m_liberations.resize(caracteres.size());
    m_admis.assign(caracteres.size(), {});
    std::vector<OrdreEmballe> ordres(caracteres.size());
    // Which orders each specimen is missing from, noted as they are read: a node then
    // counts the species of a character's known values from its few unknown ones.
    constexpr std::size_t bitsDeManque = 64;
    const bool noterManques = caracteres.size() <= bitsDeManque;
    m_sansValeur.assign(noterManques ? specimens.size() : 0, 0);
    // One character at a time, its specimens cut into stretches shared by the threads: the
    // working room of the sort, twice the character's keys, is then taken once, not once
    // per thread, when it is the build's peak.
    const bool partager = m_execution.Partager(specimens.size());
    const std::size_t parties = partager ? m_execution.Fils() : 1;
    const auto pourChaque = [&](std::size_t n, auto&& f) { m_execution.PourChaque(n, partager, f); };
    const auto debutDe = [&](std::size_t p) { return racine.size() * p / parties; };
    // Sorted by their values' keys, at hand rather than read through the specimens. Equal
    // values may come in any order (0 and -0 too): a sweep moves them all at once. Twelve
    // bytes rather than sixteen.
#pragma pack(push, 4)
    struct Cle {
        std::uint64_t cle;
        std::int32_t position;  // in the root's list
    };
#pragma pack(pop)
    static_assert(sizeof(Cle) == 12);
    std::vector<Cle> tampon;
    std::vector<std::size_t> avant(parties + 1);  // per stretch: what the stretches before it hold
    const auto cumuler = [&] {
        for (std::size_t p = 0; p < parties; ++p) avant[p + 1] += avant[p];
    };
    // The keys of a few characters gathered at once on a large table: a record's values of
    // neighbouring characters share its cache lines, read then once rather than once per
    // character. A small table's records stay in the cache, and its peak spares the room.
    // Eight, a whole line of values, on the largest: each record is read five times rather
    // than ten, for 48 bytes more a specimen while the orders are sorted.
    const std::size_t bloc = m_execution.CaracteresParBloc(racine.size());
    std::vector<std::vector<Cle>> clesDuBloc(bloc);
    std::vector<std::size_t> ecrites(parties * bloc);  // per stretch and character of the block
    for (std::size_t c = 0; c < caracteres.size(); ++c) {
        m_execution.VerifierArret();
        const std::size_t j = caracteres[c];
        if (c % bloc == 0) {
            // The known values of each stretch of the root's list, in list order, each stretch
            // written where it would start if every value were known, then moved down.
            const std::size_t b = std::min(bloc, caracteres.size() - c);
            for (std::size_t u = 0; u < b; ++u) clesDuBloc[u].resize(racine.size());
            pourChaque(parties, [&](std::size_t p) {
                std::size_t* const k = &ecrites[p * bloc];
                for (std::size_t u = 0; u < b; ++u) k[u] = debutDe(p);
                // The values of a record some records ahead asked for: a record's values are a
                // few cache lines, of which a pass reads one, and the processor's own fetching
                // ahead stops at each page.
                constexpr std::size_t avance = 16;
                const std::size_t fin = debutDe(p + 1);
                for (std::size_t q = debutDe(p); q < fin; ++q) {
                    if (q + avance < fin) {
                        const dataset::Valeurs w = specimens[static_cast<std::size_t>(racine[q + avance])]->caracteres;
                        // The block's first and last values: a line or two.
                        if (j < w.size()) __builtin_prefetch(w.data() + j);
                        if (const std::size_t dernier = caracteres[c + b - 1]; dernier < w.size())
                            __builtin_prefetch(w.data() + dernier);
                    }
                    const auto i = static_cast<std::size_t>(racine[q]);
                    const dataset::Valeurs v = specimens[i]->caracteres;
                    for (std::size_t u = 0; u < b; ++u) {
                        const std::size_t ju = caracteres[c + u];
                        if (ju < v.size() && v[ju] != Inconnu)
                            clesDuBloc[u][k[u]++] = {dataset::CleOrdonnee(v[ju]), m_place[i]};
                        else if (noterManques)
                            m_sansValeur[i] |= std::uint64_t{1} << (c + u);
                    }
                }
            });
        }
        std::vector<Cle>& cles = clesDuBloc[c % bloc];
        std::fill(avant.begin(), avant.end(), 0);
        for (std::size_t p = 0; p < parties; ++p) avant[p + 1] = ecrites[p * bloc + c % bloc] - debutDe(p);
        cumuler();
        for (std::size_t p = 1; p < parties; ++p)
            if (const std::size_t k = avant[p + 1] - avant[p]; k > 0)
                std::memmove(cles.data() + avant[p], cles.data() + debutDe(p), k * sizeof(Cle));
        cles.resize(avant[parties]);
        // Values with few decimals sorted by their integers, whose keys share all but a few
        // low bytes; equal values have one integer.
        const std::size_t n = cles.size();
        const auto debutTrie = [&](std::size_t p) { return n * p / parties; };
        std::vector<Decimales> decimales(parties);
        pourChaque(parties, [&](std::size_t p) {
            Decimales d;  // local: the stretches' side by side would share a cache line
            for (std::size_t k = debutTrie(p); k < debutTrie(p + 1) && !d.Echoue(); ++k)
                d.Ajouter(dataset::ValeurDeCle(cles[k].cle));
            decimales[p] = d;
        });
        for (std::size_t p = 1; p < parties; ++p) decimales.front().Joindre(decimales[p]);
        const std::optional<EchelleDecimale> echelle = decimales.front().Echelle();
        // The integers worked out at each pass rather than stored: a pass over the keys fewer.
        if (echelle) {
            const EchelleDecimale e = *echelle;
            TrierParCles(cles, tampon, [e](const Cle& x) { return e.Cle(dataset::ValeurDeCle(x.cle)); }, parties,
                         pourChaque);
        } else {
            TrierParCles(cles, tampon, [](const Cle& x) { return x.cle; }, parties, pourChaque);
        }

        // Ranks: the groups of equal values that begin in each stretch of the sorted keys.
        const auto valeur = [&](std::size_t k) { return dataset::ValeurDeCle(cles[k].cle); };
        const auto nouvelle = [&](std::size_t k) { return k == 0 || valeur(k) != valeur(k - 1); };
        std::fill(avant.begin(), avant.end(), 0);
        pourChaque(parties, [&](std::size_t p) {
            std::size_t groupes = 0;  // local: the stretches' counts side by side share a cache line
            for (std::size_t k = debutTrie(p); k < debutTrie(p + 1); ++k) groupes += nouvelle(k);
            avant[p + 1] = groupes;
        });
        cumuler();
        const std::size_t distinctes = avant[parties];
        const Emballage emballage = Emballage::Pour(racine.size(), distinctes);
        m_ordres[c] = std::make_unique_for_overwrite<std::byte[]>(n * emballage.largeur);
        ordres[c] = {m_ordres[c].get(), n, emballage};
        m_liberations[c] = LiberationParBlocs(m_ordres[c].get(), n * emballage.largeur);
        // The distinct values' keys at the front of the sort's working room, each stretch's
        // in place of its own.
        tampon.resize(n);
        pourChaque(parties, [&](std::size_t p) {
            SelonLargeur(emballage.largeur, [&](auto w) {
                std::size_t groupes = avant[p];
                for (std::size_t k = debutTrie(p); k < debutTrie(p + 1); ++k) {
                    if (nouvelle(k)) tampon[groupes++].cle = cles[k].cle;
                    Format<w>::Ecrire(ordres[c].debut, k, {cles[k].position, static_cast<std::int32_t>(groupes - 1)},
                                      emballage.bitsPosition);
                }
            });
        });
        // Without a gap the sweep throws before any test.
        if (j >= m_regles.ecarts.size()) continue;
        m_admis[c] = AdmettreRangs(
            distinctes, [&](std::size_t r) { return dataset::ValeurDeCle(tampon[r].cle); }, m_regles.ecarts[j],
            parties, pourChaque);
    }
    // A table without an unknown value leaves every order whole: no node has anything to count.
    if (std::ranges::none_of(m_sansValeur, [](std::uint64_t sans) { return sans != 0; })) m_sansValeur.clear();
    Tris tris;
    tris.parCaractere = std::move(ordres);
    return tris;
}

template <class Critere>
void Recherche<Critere>::Separer(const Liste& noeud, const Tris& tris, const SplitCandidate& test, Liste& G, Liste& D,
                                 Liste& Inc) {
    const auto c = static_cast<std::size_t>(m_colonne[static_cast<std::size_t>(test.IndexCaractere)]);
    // The ranks up to the threshold's hold the values at most the threshold (0 and -0 share one).
    const std::int32_t rang = test.rang;
    std::vector<char> cotes(noeud.size(), 0);
    const OrdreEmballe& ordre = tris.parCaractere[c];
    SelonLargeur(ordre.emballage.largeur, [&](auto w) {
        for (std::size_t k = 0; k < ordre.size(); ++k) {
            const EntreeDOrdre x = Format<w>::Lire(ordre.debut, k, ordre.emballage.bitsPosition);
            cotes[static_cast<std::size_t>(x.position)] = x.rang <= rang ? 1 : 2;
        }
    });
    // Each list allocated once, at its size.
    std::size_t tailles[3] = {};
    for (const char cote : cotes) ++tailles[static_cast<std::size_t>(cote)];
    Inc.reserve(tailles[0]);
    G.reserve(tailles[1]);
    D.reserve(tailles[2]);
    for (std::size_t p = 0; p < noeud.size(); ++p) (cotes[p] == 0 ? Inc : cotes[p] == 1 ? G : D).push_back(noeud[p]);
}

template <class Critere>
void Recherche<Critere>::Repartir(const Liste& noeud, const Tris& tris, const Liste& G, const Liste& D, Tris& trisG,
                                  Tris& trisD) {
    // A specimen without any known value has no entry, nor a position on its side.
    const auto placer = [&](const Liste& cote, bool droite) {
        std::int32_t k = 0;
        for (const std::int32_t i : cote)
            if (m_especes.aUneValeur[static_cast<std::size_t>(i)]) m_place[static_cast<std::size_t>(i)] = droite ? ~k++ : k++;
        return static_cast<std::size_t>(k);
    };
    const std::size_t aGauche = placer(G, false), aDroite = placer(D, true);
    // A side of a quarter or less, as down a long chain of large nodes each cut off a few: its
    // entries, seldom met, are written alone.
    const bool inegal = 4 * std::min(aGauche, aDroite) <= aGauche + aDroite;
    std::vector<std::int32_t> place(noeud.size());
    for (std::size_t p = 0; p < noeud.size(); ++p) place[p] = m_place[static_cast<std::size_t>(noeud[p])];
    trisG.parCaractere.resize(tris.parCaractere.size());
    trisD.parCaractere.resize(tris.parCaractere.size());
    const std::size_t taille = tris.parCaractere.empty() ? 0 : tris.parCaractere.front().size();
    m_execution.PourChaque(tris.parCaractere.size(), m_execution.Partager(taille), [&](std::size_t c) {
        // Gauche's part kept in place at the front, Droite's behind it, each in order.
        const OrdreEmballe& ordre = tris.parCaractere[c];
        std::byte* const entrees = ordre.debut;
        const std::size_t n = ordre.size();
        const unsigned largeur = ordre.emballage.largeur, bits = ordre.emballage.bitsPosition;
        const std::int32_t* const places = place.data();
        std::byte* const droite = Reserver(m_droites.Local(), n * largeur + DepassementDeSeparation);
        const std::size_t g = SelonLargeur(largeur, [=](auto w) {
            return inegal ? SeparerEntrees<Format<w>, true>(entrees, n, bits, places, droite)
                          : SeparerEntrees<Format<w>>(entrees, n, bits, places, droite);
        });
        const std::size_t d = n - g;
        if (d > 0) std::memcpy(entrees + g * largeur, droite, d * largeur);
        trisG.parCaractere[c] = ordre.first(g);
        trisD.parCaractere[c] = ordre.subspan(g);
    });
}

template <class Critere>
void Recherche<Critere>::Liberer(const Tris& tris) {
    for (std::size_t c = 0; c < tris.parCaractere.size(); ++c) {
        const OrdreEmballe& ordre = tris.parCaractere[c];
        m_liberations[c].Mourir(ordre.debut, ordre.size() * ordre.emballage.largeur);
    }
}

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

// The threshold of a test's group of equal values: its first value in the ascending sort
// of the node's known values. Equal values are one double, except 0 and -0, which compare
// equal: which of them comes first is up to that sort, done here only for such a group.
template <class Critere>
double Recherche<Critere>::SeuilDuGroupe(const Liste& noeud, const Tris& tris, const SplitCandidate& test) const {
    const auto j = static_cast<std::size_t>(test.IndexCaractere);
    const OrdreEmballe& ordre = tris.parCaractere[static_cast<std::size_t>(m_colonne[j])];
    const auto valeur = [&](std::size_t p) {
        return m_especes.specimens[static_cast<std::size_t>(noeud[p])]->caracteres[j];
    };
    const auto debut = static_cast<std::size_t>(test.debutDuGroupe);
    const double v = valeur(static_cast<std::size_t>(ordre[debut].position));
    if (v != 0) return v;
    // 0 and -0 share a rank: the group's own values.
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
    if (noeud.empty()) return;  // no value to read, no candidate
    AtelierNoeud& atelier = m_ateliers.Local();
    const std::vector<std::int32_t> caracteres = Caracteres(noeud, atelier);

    const std::size_t n = noeud.size();
    Noeud etat(noeud, impurete);
    // Which orders each specimen is missing from, read in the same pass as its species: two
    // scattered reads at once rather than one after the other.
    const bool sansValeur = !m_sansValeur.empty();
    if (sansValeur) {
        Vider(atelier.sans, n);
        atelier.sans.resize(n);
    }
    std::uint64_t* const sans = sansValeur ? atelier.sans.data() : nullptr;
    if (m_execution.EspecesSurDeuxOctets(m_especes.hash.size())) {
        etat.lp16.resize(n);
        etat.k = atelier.Localiser(m_especes, noeud, etat.lp16.data(), m_sansValeur.data(), sans);
    } else {
        etat.lp32.resize(n);
        etat.k = atelier.Localiser(m_especes, noeud, etat.lp32.data(), m_sansValeur.data(), sans);
    }
    etat.hashLocal.resize(etat.k);
    for (std::size_t l = 0; l < etat.k; ++l)
        etat.hashLocal[l] = m_especes.hash[static_cast<std::size_t>(atelier.presentes[l])];
    etat.comptes.assign(etat.k, 0);
    for (std::size_t p = 0; p < n; ++p) ++etat.comptes[etat.Espece(p)];
    atelier.Oublier();
    if (sansValeur) {
        etat.manquants.assign(tris.parCaractere.size() * etat.k, 0);
        for (std::size_t p = 0; p < n; ++p) {
            for (std::uint64_t bits = sans[p]; bits != 0; bits &= bits - 1) {
                const auto c = static_cast<std::size_t>(std::countr_zero(bits));
                ++etat.manquants[c * etat.k + etat.Espece(p)];
            }
        }
    }

    // The node's fewest values, read from its records only when a character lies past the
    // table's fewest: a record a specimen, scattered over the table.
    std::size_t tailleMin = m_tailleMin;
    const auto auDela = [&](std::int32_t idx) { return idx >= 0 && static_cast<std::size_t>(idx) >= m_tailleMin; };
    if (std::ranges::any_of(caracteres, auDela)) {
        tailleMin = std::numeric_limits<std::size_t>::max();
        for (const std::int32_t i : noeud)
            tailleMin = std::min(tailleMin, m_especes.specimens[static_cast<std::size_t>(i)]->caracteres.size());
    }
    // Every specimen's value is read: a specimen without one ends the search.
    const auto ordre = [&](std::int32_t idx) -> Ordre {
        if (idx < 0 || static_cast<std::size_t>(idx) >= tailleMin) throw ErreurHorsLimites();
        const auto c = static_cast<std::size_t>(m_colonne[static_cast<std::size_t>(idx)]);
        return {tris.parCaractere[c], &m_admis[c], c};
    };

    const bool partager = m_execution.Partager(n);
    if (!m_execution.EnDeuxTemps(n) || caracteres.size() < 2) {
        Balayage& balayage = m_balayages.Local();
        double meilleurScore = Critere::Depart;
        for (std::size_t c = 0; c < caracteres.size(); ++c) {
            // Past a test that nothing beats, the characters left change nothing, unless
            // one of them would end the search with an error.
            if (Critere::Imbattable(meilleurScore, n) && SansErreur(std::span(caracteres).subspan(c), tailleMin))
                return;
            balayage.Balayer(*this, etat, caracteres[c], ordre(caracteres[c]), meilleurScore, meilleur);
        }
        return;
    }
    // Each character's first best on its own, then the first best of those in character
    // order: the same test as one sweep after the other, whatever ran first. Between the
    // halves of the sweeps, the best score that some cut of the node is sure of spares the
    // exact scores of the cuts that cannot reach it: without it, every character would
    // score its own best exactly.
    struct Resultat {
        double assure = Critere::Depart;
        typename Balayage::Reprise reprise;
        double score = Critere::Depart;
        SplitCandidate split;
    };
    std::vector<Resultat> resultats(caracteres.size());
    m_execution.PourChaque(caracteres.size(), partager, [&](std::size_t c) {
        Resultat& r = resultats[c];
        Balayage& balayage = m_balayages.Local();
        r.assure = balayage.PremierTour(*this, etat, caracteres[c], ordre(caracteres[c]), Critere::Depart);
        balayage.Garder(r.reprise);
    });
    double borne = Critere::Depart;
    for (const Resultat& r : resultats)
        if (Critere::EstMeilleur(r.assure, borne)) borne = r.assure;
    m_execution.PourChaque(caracteres.size(), partager, [&](std::size_t c) {
        Resultat& r = resultats[c];
        if (r.reprise.candidats.empty()) return;
        Balayage& balayage = m_balayages.Local();
        balayage.Reprendre(r.reprise);
        balayage.SecondTour(*this, etat, caracteres[c], ordre(caracteres[c]), borne, r.score, r.split);
    });
    double meilleurScore = Critere::Depart;
    for (const Resultat& r : resultats)
        if (r.split.IndexCaractere != -1 && Critere::EstMeilleur(r.score, meilleurScore)) {
            meilleurScore = r.score;
            meilleur = r.split;
        }
}

// Whether sweeping these characters at a node whose specimens have at least tailleMin
// values could throw.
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
    // The characters below the first specimen's count of values (and below nombreNoms) that
    // every species of the node has a known value for; a specimen with fewer values than
    // the first is an error.
    const std::size_t nombreNoms = std::get<CaracteresUtilisablesDuNoeud>(m_regles.caracteres).nombreNoms;
    const dataset::ListeSpecimens& specimens = m_especes.specimens;
    const std::size_t dim = specimens[static_cast<std::size_t>(noeud.front())]->caracteres.size();
    for (const std::int32_t i : noeud)
        if (specimens[static_cast<std::size_t>(i)]->caracteres.size() < dim) throw ErreurHorsLimites();
    const std::size_t k = atelier.Localiser(m_especes, noeud);
    atelier.drapeaux.assign(k * dim, 0);
    // Per species, the characters it has no known value for yet: once none is left, its
    // other specimens have nothing to add, and most of a large node's are passed over.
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

// The sweep of one character at a node, whichever half runs.
template <class Critere>
void Recherche<Critere>::Balayage::Commencer(const Recherche& r, const Noeud& noeud, std::int32_t idx,
                                             const Ordre& trie) {
    r.m_execution.VerifierArret();
    m_recherche = &r;
    m_noeud = &noeud;
    m_j = static_cast<std::size_t>(idx);
    m_positionsPretes = false;
    m_admis = trie.admis;
    constexpr std::size_t rangsParLigne = 32;
    m_rangsEpars = trie.entrees.size() * rangsParLigne < static_cast<std::size_t>(m_admis->rangExtreme);
    m_mesures.clear();
}

// Two passes. The first moves the counts alone and keeps, among the admissible cuts that
// can beat the best of the earlier characters, those that can reach the worst score that
// some cut of this character is sure of: the others score below one of its cuts, so none
// of them is the first best. The second scores those exactly, in order, as one pass
// would: a side whose species have one count from its cache, another by sweeping again,
// with the positions the walk order needs, up to it.
template <class Critere>
double Recherche<Critere>::Balayage::PremierTour(const Recherche& r, const Noeud& noeud, std::int32_t idx,
                                                 Ordre trie, double meilleurScore) {
    Commencer(r, noeud, idx, trie);
    m_candidats.clear();
    const OrdreEmballe& ordre = trie.entrees;
    const std::size_t m = ordre.size();
    if (m < 2 || !(ordre[0].rang < ordre[m - 1].rang)) return Critere::Depart;  // one value: never a cut
    // No two of the node's values clear the gap, as often in a small node: no cut would pass.
    if (m_admis->AucunEcartEntre(ordre[0].rang, ordre[m - 1].rang)) return Critere::Depart;
    if (m == noeud.liste.size()) {
        m_comptesDroite.assign(noeud.comptes.begin(), noeud.comptes.end());
    } else if (!noeud.manquants.empty()) {
        const std::int32_t* const manquants = noeud.manquants.data() + trie.colonne * noeud.k;
        m_comptesDroite.resize(noeud.k);
        for (std::size_t l = 0; l < noeud.k; ++l) m_comptesDroite[l] = noeud.comptes[l] - manquants[l];
    } else {
        m_comptesDroite.assign(noeud.k, 0);
        std::int32_t* const comptesDroite = m_comptesDroite.data();
        const std::byte* const entrees = ordre.debut;
        const unsigned bits = ordre.emballage.bitsPosition;
        SelonLargeur(ordre.emballage.largeur, [&](auto w) {
            using F = Format<w>;
            noeud.AvecEspeces([=](const auto* lp) {
                for (std::size_t k = 0; k < m; ++k) {
                    const auto p = static_cast<std::size_t>(F::Lire(entrees, k, bits).position);
                    ++comptesDroite[static_cast<std::size_t>(lp[p])];
                }
            });
        });
    }
    DebuterBalayage(noeud);
    const bool parRangs = !r.m_regles.regrouperEspeces && !m_rangsEpars && m_j < r.m_regles.ecarts.size();
    const double assure = SelonLargeur(ordre.emballage.largeur, [&](auto w) {
        return noeud.AvecEspeces([&](const auto* lp) {
            if (parRangs) return PremierePasseParRangs<w>(r, noeud, ordre, meilleurScore, lp);
            return r.m_regles.regrouperEspeces ? PremierePasse<w, true>(r, noeud, ordre, meilleurScore, lp)
                                               : PremierePasse<w, false>(r, noeud, ordre, meilleurScore, lp);
        });
    });
    // Those kept before the character's final sure score could only lose to it.
    std::erase_if(m_candidats, [&](const Candidat& c) { return Critere::EstMeilleur(assure, c.optimiste); });
    return assure;
}

template <class Critere>
void Recherche<Critere>::Balayage::SecondTour(const Recherche& r, const Noeud& noeud, std::int32_t idx, Ordre trie,
                                              double borne, double& meilleurScore, SplitCandidate& meilleur) {
    std::erase_if(m_candidats, [&](const Candidat& c) {
        return Critere::EstMeilleur(borne, c.optimiste) || !Critere::PeutGagner(c.optimiste, meilleurScore);
    });
    if (m_candidats.empty()) return;
    Commencer(r, noeud, idx, trie);
    const OrdreEmballe& ordre = trie.entrees;
    const std::size_t m = ordre.size();
    DebuterBalayage(noeud);  // the criterion may have served another node since the first half
    Copier(noeud, ordre);

    // The first cuts whose order matters are read from m_mesures, each in one pass; past
    // those, one sweep with the positions serves the others.
    constexpr int lecturesMax = 2;
    int lectures = 0;
    for (const Candidat& c : m_candidats) {
        if (!Critere::PeutGagner(c.optimiste, meilleurScore)) continue;
        const std::size_t g = c.fin, d = m - c.fin;
        double impureteG, impureteD;
        if (c.gauche.commun && c.droite.commun) {
            impureteG = UneSerie(c.gauche, g);
            impureteD = UneSerie(c.droite, d);
        } else if (!m_positionsPretes && lectures < lecturesMax) {
            ++lectures;
            ImpuretesParLecture(noeud, c, impureteG, impureteD);
        } else {
            AvancerJusqua(noeud, c.fin);
            impureteG = ImpureteCote(noeud, Cote::Gauche, g);
            impureteD = ImpureteCote(noeud, Cote::Droite, d);
        }
        const double score = m_critere.Score(impureteG, impureteD, g, d);
        if (!Critere::EstMeilleur(score, meilleurScore)) continue;
        meilleurScore = score;
        meilleur.IndexCaractere = idx;
        meilleur.rang = m_mesures[c.debut].rang;
        meilleur.debutDuGroupe = static_cast<std::int32_t>(c.debut);
        if (Critere::Imbattable(meilleurScore, noeud.liste.size())) break;
    }
}

template <class Critere>
void Recherche<Critere>::Balayage::Garder(Reprise& reprise) {
    reprise.candidats.swap(m_candidats);
    reprise.comptesDroite.swap(m_comptesDroite);
}

template <class Critere>
void Recherche<Critere>::Balayage::Reprendre(Reprise& reprise) {
    m_candidats.swap(reprise.candidats);
    m_comptesDroite.swap(reprise.comptesDroite);
}

// The first pass, over the order's packed entries themselves: most sweeps keep no cut, and
// those need no other copy of their order. Returns the score that some admissible cut of
// the character is sure of.
template <class Critere>
template <unsigned W, bool Regrouper, class L>
double Recherche<Critere>::Balayage::PremierePasse(const Recherche& r, const Noeud& noeud, const OrdreEmballe& ordre,
                                                   double meilleurScore, const L* const lp) {
    using F = Format<W>;
    // Read through locals: the stores below could otherwise alias what they point to.
    const std::byte* const entrees = ordre.debut;
    const std::size_t m = ordre.size();
    const unsigned bits = ordre.emballage.bitsPosition;
    const bool sansEcart = m_j >= r.m_regles.ecarts.size();
    m_candidats.clear();
    double assure = Critere::Depart;  // some admissible cut of the character scores at least as well
    m_critere.Viser(meilleurScore, assure, noeud.k);
    // A stop request is looked at every so many specimens moved: a sweep over a million
    // specimens takes tens of milliseconds.
    constexpr std::size_t entreDeuxArrets = 1 << 14;
    std::size_t prochainArret = entreDeuxArrets;
    typename Critere::Deplaceur deplaceur(m_critere);
    std::int64_t especesDesDeuxCotes = 0;  // counted only where they matter
    // Every entry but the last read as a word (m >= 2).
    EntreeDOrdre x = F::Entree(F::Mot(entrees, 0), bits), dernier;
    for (std::size_t i = 0; i < m;) {
        const std::size_t debutGroupe = i;
        // Equal values give the same cut, which never replaces an equal best: one candidate.
        do {
            dernier = x;
            const auto l = static_cast<std::size_t>(lp[static_cast<std::size_t>(x.position)]);
            const auto [g, d] = deplaceur.Deplacer(l);
            if constexpr (Regrouper)
                especesDesDeuxCotes += (d - 1 > 0) - (g > 0);  // on both sides before: g > 0 (d > 0 holds)
            if (++i == m) break;
            x = F::Entree(i + 1 < m ? F::Mot(entrees, i) : F::MotExact(entrees, i), bits);
        } while (x.rang == dernier.rang);
        if (i >= prochainArret) {
            r.m_execution.VerifierArret();
            prochainArret = i + entreDeuxArrets;
        }
        if (i == m) break;  // the largest value leaves Droite empty
        if (Regrouper && especesDesDeuxCotes > 0) continue;
        if (sansEcart) throw ErreurHorsLimites();
        // Three filters, the cheaper first: in any order they keep the same cuts. Most cuts
        // that the test without division keeps fail the gap test, which spares them the bound.
        // The sums are written back for the bound only: most ends of groups go no further.
        const std::size_t g = i, d = m - i;
        if (m_critere.SansEspoir(deplaceur, g, d)) continue;
        if (!EcartRespecte(dernier, x)) continue;
        deplaceur.Ecrire();
        Retenir(g, d, meilleurScore, assure, noeud.k, [&] { return debutGroupe; });
    }
    deplaceur.Ecrire();
    return assure;
}

// The first pass of a sweep whose ranks lie close together, without grouping: each entry is
// compared with the first rank that clears the gap above the entry before it, read from the
// full table in order. That comparison alone finds the admissible cuts, rarely true: the
// ends of groups, about every other entry in a large node and as good as random, no longer
// cost a branch each, nor the cheaper filters that most of them passed.
template <class Critere>
template <unsigned W, class L>
double Recherche<Critere>::Balayage::PremierePasseParRangs(const Recherche& r, const Noeud& noeud,
                                                           const OrdreEmballe& ordre, double meilleurScore,
                                                           const L* lp) {
    const RangsAdmis& admis = *m_admis;
    if (admis.large.empty()) {
        const std::uint16_t* const au16 = admis.au16.data();
        return PremierePasseParRangs<W>(r, noeud, ordre, meilleurScore, lp, [au16](std::int32_t rang) {
            return rang + 1 + au16[static_cast<std::size_t>(rang)];
        });
    }
    const std::int32_t* const large = admis.large.data();
    return PremierePasseParRangs<W>(r, noeud, ordre, meilleurScore, lp,
                                    [large](std::int32_t rang) { return large[static_cast<std::size_t>(rang)]; });
}

template <class Critere>
template <unsigned W, class L, class Admis>
double Recherche<Critere>::Balayage::PremierePasseParRangs(const Recherche& r, const Noeud& noeud,
                                                           const OrdreEmballe& ordre, double meilleurScore,
                                                           const L* const lp, Admis premierAdmis) {
    m_candidats.clear();
    double assure = Critere::Depart;
    m_critere.Viser(meilleurScore, assure, noeud.k);
    // A large node reaches a cut at a few of its entries only: its counts alone are moved,
    // and the sums worked out again from them at each cut, in O(species). The species so
    // read stay fewer than the entries, so that the pass stays linear: past that, as for a
    // small node whose cuts are many, the sums move with every specimen.
    const std::size_t m = ordre.size();
    TrouverCoupes<W>(r, ordre, premierAdmis);
    if (r.m_execution.Differer(m) && m_coupes.size() <= m / std::max<std::size_t>(noeud.k, 1))
        DesDeuxBouts<W, true>(r, noeud, ordre, meilleurScore, lp, assure);
    else
        DesDeuxBouts<W, false>(r, noeud, ordre, meilleurScore, lp, assure);
    return assure;
}

// The cuts of a sweep whose ranks lie close together, found from the ranks alone: each
// entry's rank compared with the first rank that clears the gap above the entry before it.
// Where premierAdmis never decreases, a rank short of the target of one some entries before
// tells that no cut lies between them: the ranks between are no greater, their targets no
// lower. A large node's dense middle, where no two values clear the gap, is then read an
// entry in a stride. Fills m_coupes with the entries before which the cuts lie, ascending.
template <class Critere>
template <unsigned W, class Admis>
void Recherche<Critere>::Balayage::TrouverCoupes(const Recherche& r, const OrdreEmballe& ordre, Admis premierAdmis) {
    using F = Format<W>;
    const std::byte* const entrees = ordre.debut;
    const std::size_t m = ordre.size();
    const unsigned bits = ordre.emballage.bitsPosition;
    const auto rang = [&](std::size_t i) {
        return static_cast<std::int32_t>(((i + 1 < m ? F::Mot(entrees, i) : F::MotExact(entrees, i)) & F::Garde) >> bits);
    };
    constexpr std::size_t foulee = 64, entreDeuxArrets = 1 << 14;
    const bool croissant = m_admis->croissant;
    m_coupes.clear();
    for (std::size_t i = 0; i + 1 < m;) {
        if (i % entreDeuxArrets < foulee && i > 0) r.m_execution.VerifierArret();
        const std::size_t j = std::min(i + foulee, m - 1);
        std::int32_t avant = rang(i);
        if (croissant && rang(j) < premierAdmis(avant)) {
            i = j;
            continue;
        }
        for (; i < j; ++i) {
            const std::int32_t apres = rang(i + 1);
            if (apres >= premierAdmis(avant)) m_coupes.push_back(i + 1);
            avant = apres;
        }
    }
}

// The first pass over the cuts of m_coupes: the counts moved from each end of the order up
// to the widest stretch without a cut, which is never read. A cut's counts and sums are the
// same from either end. Kept in ascending order, the cuts are those of one sweep from the
// bottom, and so is the sure score: a cut is passed over only for a bound that the final
// one passes over too. `Differe`: the counts alone moved, the sums worked out again at each
// cut; otherwise the sums move with every specimen.
template <class Critere>
template <unsigned W, bool Differe, class L>
void Recherche<Critere>::Balayage::DesDeuxBouts(const Recherche& r, const Noeud& noeud, const OrdreEmballe& ordre,
                                               double meilleurScore, const L* const lp, double& assure) {
    using F = Format<W>;
    const std::byte* const entrees = ordre.debut;
    const std::size_t m = ordre.size();
    const unsigned bits = ordre.emballage.bitsPosition;
    const std::uint64_t masque = (std::uint64_t{1} << bits) - 1;
    // The stretch left alone: between the cuts t - 1 and t, the ends of the order standing
    // for cuts -1 and K.
    const std::size_t K = m_coupes.size();
    const auto borne = [&](std::size_t t) { return t == 0 ? 0 : t > K ? m : m_coupes[t - 1]; };
    std::size_t saut = 0;
    for (std::size_t t = 1; t <= K + 1; ++t)
        if (borne(t) - borne(t - 1) > borne(saut + 1) - borne(saut)) saut = t - 1;
    const auto espece = [&](std::size_t i) {
        return static_cast<std::size_t>(lp[(i + 1 < m ? F::Mot(entrees, i) : F::MotExact(entrees, i)) & masque]);
    };
    // A stop request is looked at every so many specimens moved.
    constexpr std::size_t entreDeuxArrets = 1 << 14;
    std::size_t avance = 0;
    const auto compter = [&] {
        if (++avance == entreDeuxArrets) {
            r.m_execution.VerifierArret();
            avance = 0;
        }
    };
    // The movers live in this function only: passed elsewhere, out of line, they would live
    // in memory, their sums stored at every entry.
    using Deplaceur = std::conditional_t<Differe, typename Critere::DeplaceurDiffere, typename Critere::Deplaceur>;
    const auto aJour = [&](Deplaceur& d) {
        if constexpr (Differe)
            m_critere.Recompter();
        else
            d.Ecrire();
    };
    // From the bottom: entries [0, i) on Gauche.
    std::size_t i = 0;
    {
        Deplaceur bas(m_critere);
        for (std::size_t t = 0; t < saut; ++t) {
            for (const std::size_t c = m_coupes[t]; i < c; ++i) {
                bas.Deplacer(espece(i));
                compter();
            }
            aJour(bas);
            Envisager<W>(ordre, i, meilleurScore, assure, noeud.k);
        }
    }
    if (saut == K) return;
    // From the top: every entry on Gauche, then entries [i, m) back to Droite.
    const std::size_t enHaut = m_candidats.size();
    typename Critere::DeplaceurDiffere{m_critere}.ToutAGauche();
    m_critere.Recompter();
    {
        Deplaceur haut(m_critere);
        i = m;
        for (std::size_t t = K; t > saut; --t) {
            for (const std::size_t c = m_coupes[t - 1]; i > c;) {
                haut.Rendre(espece(--i));
                compter();
            }
            aJour(haut);
            Envisager<W>(ordre, i, meilleurScore, assure, noeud.k);
        }
    }
    std::reverse(m_candidats.begin() + static_cast<std::ptrdiff_t>(enHaut), m_candidats.end());
}

// The cut before entry i of the order, whose rank reaches the gap's target above the
// entry before it: kept when it clears the gap and its bound may win.
template <class Critere>
template <unsigned W>
void Recherche<Critere>::Balayage::Envisager(const OrdreEmballe& ordre, std::size_t i, double meilleurScore,
                                            double& assure, std::size_t k) {
    using F = Format<W>;
    const unsigned bits = ordre.emballage.bitsPosition;
    const EntreeDOrdre x = F::Lire(ordre.debut, i, bits), dernier = F::Lire(ordre.debut, i - 1, bits);
    if (x.rang >= m_admis->rangExtreme && !EcartRespecteAuxExtremes(dernier.position, x.position)) return;
    const std::size_t g = i, d = ordre.size() - i;
    if (m_critere.SansEspoir(g, d)) return;
    // The group's first entry, read back only for a cut kept: its group is a few entries.
    Retenir(g, d, meilleurScore, assure, k, [&] {
        std::size_t debutGroupe = i - 1;
        while (debutGroupe > 0 && F::Lire(ordre.debut, debutGroupe - 1, bits).rang == dernier.rang) --debutGroupe;
        return debutGroupe;
    });
}

// The order as the second pass reads it, with each specimen's local species at hand.
template <class Critere>
void Recherche<Critere>::Balayage::Copier(const Noeud& noeud, const OrdreEmballe& ordre) {
    Vider(m_mesures, ordre.size());
    m_mesures.resize(ordre.size());
    const std::byte* const entrees = ordre.debut;
    const std::size_t n = ordre.size();
    const unsigned bits = ordre.emballage.bitsPosition;
    Mesure* const mesures = m_mesures.data();
    SelonLargeur(ordre.emballage.largeur, [&](auto w) {
        using F = Format<w>;
        noeud.AvecEspeces([=](const auto* lp) {
            for (std::size_t k = 0; k < n; ++k) {
                const EntreeDOrdre x = F::Lire(entrees, k, bits);
                mesures[k] = {x.rang, x.position, static_cast<std::int32_t>(lp[static_cast<std::size_t>(x.position)])};
            }
        });
    });
}

// A right-hand value at the largest double or beyond stands for -1: tested on the values.
template <class Critere>
bool Recherche<Critere>::Balayage::EcartRespecteAuxExtremes(std::int32_t gauche, std::int32_t droite) const {
    return IsEcartRespecteEntreLesCotes(ValeurEnPosition(gauche), ValeurEnPosition(droite),
                                        m_recherche->m_regles.ecarts[m_j]);
}

// The value of the specimen at position p of the node, read from its record.
template <class Critere>
double Recherche<Critere>::Balayage::ValeurEnPosition(std::int32_t p) const {
    const Liste& liste = m_noeud->liste;
    const auto i = static_cast<std::size_t>(liste[static_cast<std::size_t>(p)]);
    return m_recherche->m_especes.specimens[i]->caracteres[m_j];
}

// Every known specimen on Droite, Gauche empty, from Droite's counts, which the sweep
// took at its start and keeps.
template <class Critere>
void Recherche<Critere>::Balayage::DebuterBalayage(const Noeud& noeud) {
    m_critere.Preparer(noeud.constantes, m_comptesDroite);
}

// The second pass's sweep from its start: the counts again, and per species Droite's
// positions in list order, so that its first one is known as specimens leave.
template <class Critere>
void Recherche<Critere>::Balayage::PreparerPositions(const Noeud& noeud) {
    DebuterBalayage(noeud);
    const std::size_t k = noeud.k, n = noeud.liste.size();
    m_premierG.assign(k, std::numeric_limits<std::int32_t>::max());
    m_debut.resize(k + 1);
    m_debut[0] = 0;
    for (std::size_t l = 0; l < k; ++l) m_debut[l + 1] = m_debut[l] + m_comptesDroite[l];
    m_curseur.assign(k, 0);
    Vider(m_positions, m_mesures.size());
    m_positions.resize(m_mesures.size());
    // Known positions marked from the sorted list: reading the values in node order would
    // cost a cache miss per specimen on large tables.
    Vider(m_retire, n);
    m_retire.assign(n, 0);
    for (const Mesure& x : m_mesures) m_retire[static_cast<std::size_t>(x.p)] = 2;
    for (std::size_t p = 0; p < n; ++p) {
        if (m_retire[p] != 2) continue;
        m_retire[p] = 0;
        const std::size_t l = noeud.Espece(p);
        m_positions[static_cast<std::size_t>(m_debut[l] + m_curseur[l]++)] = static_cast<std::int32_t>(p);
    }
    std::fill(m_curseur.begin(), m_curseur.end(), 0);
    m_avance = 0;
    m_positionsPretes = true;
}

// Moves the specimens of m_mesures[m_avance, fin) from Droite to Gauche, every running
// quantity in O(1) (amortised for Droite's first position).
template <class Critere>
void Recherche<Critere>::Balayage::AvancerJusqua(const Noeud& noeud, std::size_t fin) {
    if (!m_positionsPretes) PreparerPositions(noeud);
    for (; m_avance < fin; ++m_avance) {
        const std::int32_t p = m_mesures[m_avance].p;
        const auto pos = static_cast<std::size_t>(p);
        const auto l = static_cast<std::size_t>(m_mesures[m_avance].l);
        m_critere.Deplacer(l);
        m_premierG[l] = std::min(m_premierG[l], p);
        m_retire[pos] = 1;
        const std::int32_t total = m_debut[l + 1] - m_debut[l];
        while (m_curseur[l] < total &&
               m_retire[static_cast<std::size_t>(m_positions[static_cast<std::size_t>(m_debut[l] + m_curseur[l])])])
            ++m_curseur[l];
    }
}

// Both sides' impurities at a cut, their species' counts and first positions read from
// m_mesures: Gauche is m_mesures[0, fin).
template <class Critere>
void Recherche<Critere>::Balayage::ImpuretesParLecture(const Noeud& noeud, const Candidat& c, double& impureteG,
                                                       double& impureteD) {
    const std::size_t k = noeud.k;
    m_lecturePremier.assign(2 * k, std::numeric_limits<std::int32_t>::max());
    m_lectureCompte.assign(2 * k, 0);
    for (std::size_t r = 0; r < m_mesures.size(); ++r) {
        const std::int32_t p = m_mesures[r].p;
        const std::size_t i = static_cast<std::size_t>(m_mesures[r].l) * 2 + (r >= c.fin);
        m_lecturePremier[i] = std::min(m_lecturePremier[i], p);
        ++m_lectureCompte[i];
    }
    const auto cote = [&](std::size_t droite, Cote1 c1, std::size_t taille) {
        if (c1.commun) return UneSerie(c1, taille);
        m_cles.clear();
        for (std::size_t l = 0; l < k; ++l)
            if (m_lectureCompte[2 * l + droite] > 0) m_cles.push_back(Cle(m_lecturePremier[2 * l + droite], l));
        return ImpureteDesCles(noeud, taille, [&](std::size_t l) { return m_lectureCompte[2 * l + droite]; });
    };
    impureteG = cote(0, c.gauche, c.fin);
    impureteD = cote(1, c.droite, m_mesures.size() - c.fin);
}

// The impurity of a side whose `especes` species all have the count `commun`.
template <class Critere>
double Recherche<Critere>::Balayage::UneSerie(Cote1 cote, std::size_t taille) {
    const std::uint64_t cle = static_cast<std::uint64_t>(cote.commun) << 32 | cote.especes;  // both below 2^31
    constexpr std::size_t tailleDeDepart = 1024;
    if (m_uneSerie.empty()) m_uneSerie.resize(std::min(tailleDeDepart, m_tailleCache));  // a search may never need it
    // Consecutive species counts of one count in consecutive slots: sweeps walk them so.
    const auto place = [](std::uint64_t k) { return (k & 0xFFFFFFFFu) + (k >> 32) * 0x9E3779B1u; };
    const std::uint64_t h = place(cle);
    Cache* c = &m_uneSerie[h & (m_uneSerie.size() - 1)];
    if (c->cle != cle) {
        if (++m_manques > m_uneSerie.size() && m_uneSerie.size() < m_tailleCache) {
            std::vector<Cache> plus(2 * m_uneSerie.size());
            for (const Cache& x : m_uneSerie) {
                if (x.cle != 0) plus[place(x.cle) & (plus.size() - 1)] = x;
            }
            m_uneSerie.swap(plus);
            m_manques = 0;
            c = &m_uneSerie[h & (m_uneSerie.size() - 1)];
        }
        const Serie une{cote.commun, cote.especes};
        *c = {cle, Critere::Impurete(std::span<const Serie>(&une, 1), taille)};
    }
    return c->impurete;
}

// The impurity of one side, its terms in the walk order of a map filled in the side's own
// list order (a sublist of the node's). When every species of the side has the same count
// the order changes no term: one run. Otherwise the side's species are ordered by their
// first position, laid out as the map lays them out, and their counts taken run by run.
template <class Critere>
double Recherche<Critere>::Balayage::ImpureteCote(const Noeud& noeud, Cote cote, std::size_t taille) {
    const ComptesDesCotes& comptes = m_critere.Comptes();
    if (const std::int32_t commun = comptes.CompteCommun(cote, taille))
        return UneSerie({commun, comptes.Especes(cote)}, taille);
    m_cles.clear();
    for (std::size_t l = 0; l < noeud.k; ++l) {
        if (comptes.Compte(cote, l) <= 0) continue;
        const std::int32_t premier =
            cote == Cote::Gauche ? m_premierG[l] : m_positions[static_cast<std::size_t>(m_debut[l] + m_curseur[l])];
        m_cles.push_back(Cle(premier, l));
    }
    return ImpureteDesCles(noeud, taille, [&](std::size_t l) { return comptes.Compte(cote, l); });
}

// The impurity of a side from its species keyed by Cle, whatever their order, and their
// counts: laid out as the map lays them out, counts taken run by run.
template <class Critere>
template <class Compte>
double Recherche<Critere>::Balayage::ImpureteDesCles(const Noeud& noeud, std::size_t taille, Compte&& compte) {
    m_ordre.clear();
    if (m_cles.size() <= 2) {
        // Two terms added to 0 give the same sum in either order: no walk order to work out.
        for (const std::uint64_t c : m_cles) m_ordre.push_back(static_cast<std::int32_t>(c & 0xFFFFFFFFu));
    } else {
        std::sort(m_cles.begin(), m_cles.end());
        m_apparition.clear();
        for (const std::uint64_t c : m_cles) m_apparition.push_back(static_cast<std::int32_t>(c & 0xFFFFFFFFu));
        m_parcours.Calculer(m_apparition, noeud.hashLocal, m_ordre);
    }
    m_series.clear();
    for (const std::int32_t l : m_ordre) {
        const std::int32_t c = compte(static_cast<std::size_t>(l));
        if (!m_series.empty() && m_series.back().compte == c)
            ++m_series.back().especes;
        else
            m_series.push_back({c, 1});
    }
    return Critere::Impurete(std::span<const Serie>(m_series), taille);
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
        // One thread: an error then leaves the best found before it, as a single sweep does.
        OptionsConstruction options;
        options.fils = 1;
        options.specimensEnDeuxTemps = std::numeric_limits<std::size_t>::max();
        Execution execution(options, Specimens.size());
        const EspecesInternees especes(Specimens);
        Recherche<Critere> recherche(especes, regles, execution);
        const Liste tous = especes.Tous();
        const Tris tris = recherche.TrierRacine(tous);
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
