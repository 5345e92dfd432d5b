// The split search by one sorted sweep per character with running species counts, and
// the recursive builder around it: the literal builders' trees at a fraction of the cost.
#include "tree/detail/construction.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "commun/erreurs.h"
#include "tree/detail/criteres.h"
#include "tree/detail/ecart.h"
#include "tree/detail/parcours.h"
#include "tree/dictionnaire_especes.h"
#include "tree/primitives.h"

namespace morvane::tree::detail {
namespace {

using dataset::Inconnu;
using dataset::ListeSpecimens;

// A node's specimens as indices into the build's list, in list order (the literal
// lists' order, on which every walk order depends).
using Liste = std::vector<std::int32_t>;

constexpr double u = 0x1p-53;  // unit roundoff of a double

// One known value of the character being swept and the specimen's position in the node.
struct Mesure {
    double v;
    std::int32_t p;
};

class Constructeur {
public:
    Constructeur(const ListeSpecimens& specimens, const Options& options) : m_specimens(specimens), m_options(options) {
        const std::size_t n = specimens.size();
        m_espece.resize(n);
        m_aUneValeur.resize(n);
        // Labels interned once, each hashed once: nothing below hashes or compares a string.
        std::unordered_map<std::string_view, std::int32_t> ids;
        for (std::size_t i = 0; i < n; ++i) {
            const std::string& label = specimens[i]->espece;
            const auto [it, nouveau] = ids.try_emplace(label, static_cast<std::int32_t>(m_hash.size()));
            if (nouveau) {
                m_hash.push_back(HashEspece(label));
                m_label.push_back(&label);
            }
            m_espece[i] = it->second;
            m_aUneValeur[i] = HasCaractereConnu(specimens[i]->caracteres);
        }
        m_compte.assign(m_hash.size(), 0);
        m_local.assign(m_hash.size(), -1);
        if (m_options.critere == Critere::RatioDeGain) {
            // c ln c in fixed point: the running sums of a sweep stay exact integers, so
            // the screening entropy carries no drift however many specimens move.
            m_cLnC.resize(n + 1);
            m_ln.resize(n + 1);
            for (std::size_t c = 0; c <= n; ++c) {
                const long double lc = c == 0 ? 0.0L : std::log(static_cast<long double>(c));
                m_ln[c] = lc;
                m_cLnC[c] = static_cast<__int128>(std::ldexp(static_cast<long double>(c) * lc, 64));
            }
        }
    }

    Liste Tous() const {
        Liste l(m_specimens.size());
        for (std::size_t i = 0; i < l.size(); ++i) l[i] = static_cast<std::int32_t>(i);
        return l;
    }

    // The recursion keeps only lists in its frame; the searches are out of line (below),
    // so a chain of ProfMax nodes stays far from the stack's end.
    // `tries`: the node's presorted orders (see Chercher), empty when ProfMax is 0.
    PNoeud Construire(Liste liste, std::vector<Liste> tries, std::int32_t ProfMax) {
        auto Noeud = std::make_unique<TNoeud>();
        Liste Valides, InconnusTotal;
        for (const std::int32_t i : liste) (m_aUneValeur[i] ? Valides : InconnusTotal).push_back(i);
        liste = Liste();

        SplitCandidate split;
        if (ProfMax != 0 && !Valides.empty()) split = ChercherPourNoeud(Valides, tries);

        if (split.IndexCaractere == -1) {
            Noeud->IsFeuille = true;
            Noeud->Espece = Majoritaire(Valides, InconnusTotal);
            return Noeud;
        }

        Liste G, D, Inc;
        const auto idx = static_cast<std::size_t>(split.IndexCaractere);
        for (const std::int32_t i : Valides) {
            const double v = m_specimens[i]->caracteres[idx];  // read by the search already
            (v == Inconnu ? Inc : v <= split.Seuil ? G : D).push_back(i);
        }
        // Those lacking the tested value follow the purer side (Gauche on a tie), those
        // with no value at all the smaller side, counted after that.
        Liste& plusPur = Score(G) > Score(D) ? D : G;
        plusPur.insert(plusPur.end(), Inc.begin(), Inc.end());
        Liste& plusPetit = G.size() > D.size() ? D : G;
        plusPetit.insert(plusPetit.end(), InconnusTotal.begin(), InconnusTotal.end());
        Valides = Liste();
        Inc = Liste();
        InconnusTotal = Liste();

        Noeud->IsFeuille = false;
        Noeud->IndexCaractere = split.IndexCaractere;
        Noeud->Seuil = split.Seuil;
        std::vector<Liste> triesG, triesD;
        if (ProfMax - 1 != 0) Repartir(G, tries, triesG, triesD);
        tries = std::vector<Liste>();
        Noeud->Gauche = Construire(std::move(G), std::move(triesG), ProfMax - 1);
        Noeud->Droite = Construire(std::move(D), std::move(triesD), ProfMax - 1);
        return Noeud;
    }

    // The node's Gini or entropy, the literal way: terms in the walk order of its own list.
    [[gnu::noinline]] double Score(const Liste& liste) {
        CompterEnOrdre(liste, nullptr);
        return Formule(m_comptes, liste.size());
    }

    // The literal search over the node's characters: first best candidate in (character
    // order, ascending threshold). scoreNoeud is the node's entropy (C4.5).
    // The best so far is written to `meilleur` as it is taken, so that an error leaves
    // there what the literal search leaves in its output arguments.
    // `tries`, when given, holds per presorted character the node's specimens with a known
    // value in ascending order; otherwise each character is sorted here.
    [[gnu::noinline]] void Chercher(const Liste& noeud, const std::vector<std::int32_t>& caracteres, double scoreNoeud,
                                    SplitCandidate& meilleur, const std::vector<Liste>* tries) {
        const std::size_t n = noeud.size();
        const bool gini = m_options.critere == Critere::Gini;
        meilleur = SplitCandidate{};
        // Gini: the largest finite double; gain ratio: below any reachable ratio.
        double best = gini ? std::numeric_limits<double>::max() : -1;

        const std::size_t k = Localiser(noeud);
        m_lp.resize(n);
        for (std::size_t p = 0; p < n; ++p) m_lp[p] = m_local[m_espece[noeud[p]]];
        m_hashLocal.resize(k);
        for (std::size_t l = 0; l < k; ++l) m_hashLocal[l] = m_hash[m_presentes[l]];
        if (!gini) {
            // The split information depends on the sides' sizes only: its terms once per node.
            m_termes.resize(n + 1);
            for (std::size_t t = 0; t <= n; ++t) m_termes[t] = TermeDeSeparation(t, n);
        }
        m_cG.resize(k);
        m_cD.resize(k);
        m_premierG.resize(k);
        m_debut.resize(k + 1);
        m_curseur.resize(k);
        m_valeurs.resize(n);
        m_retire.resize(n);

        std::size_t tailleMin = std::numeric_limits<std::size_t>::max();
        if (tries) {
            for (std::size_t p = 0; p < n; ++p) {
                m_pos[static_cast<std::size_t>(noeud[p])] = static_cast<std::int32_t>(p);
                tailleMin = std::min(tailleMin, m_specimens[noeud[p]]->caracteres.size());
            }
        }
        for (const std::int32_t idx : caracteres) {
            m_mesures.clear();
            if (tries) {
                // The literal search reads every specimen's value: one too short throws.
                if (n > 0 && (idx < 0 || static_cast<std::size_t>(idx) >= tailleMin)) throw ErreurHorsLimites();
                const auto j = static_cast<std::size_t>(idx);
                for (std::size_t p = 0; p < n; ++p) m_valeurs[p] = m_specimens[noeud[p]]->caracteres[j];
                // Already in ascending order: the root sorted once, each split kept the order.
                for (const std::int32_t i : (*tries)[static_cast<std::size_t>(m_colonne[j])])
                    m_mesures.push_back({m_specimens[i]->caracteres[j], m_pos[static_cast<std::size_t>(i)]});
            } else {
                for (std::size_t p = 0; p < n; ++p) {
                    // Every specimen's value is read, as the literal search does: a missing one
                    // throws (dataset::Valeur's test, inline: this loop is hot).
                    const std::vector<double>& c = m_specimens[noeud[p]]->caracteres;
                    if (idx < 0 || static_cast<std::size_t>(idx) >= c.size()) throw ErreurHorsLimites();
                    const double v = c[static_cast<std::size_t>(idx)];
                    m_valeurs[p] = v;
                    if (v != Inconnu) m_mesures.push_back({v, static_cast<std::int32_t>(p)});
                }
                std::sort(m_mesures.begin(), m_mesures.end(),
                          [](const Mesure& a, const Mesure& b) { return a.v < b.v; });
            }
            const std::size_t m = m_mesures.size();
            if (m < 2) continue;
            if (!(m_mesures.front().v < m_mesures.back().v)) continue;  // one value: never a cut
            PreparerBalayage(n, k);
            m_litteralTrie = false;

            for (std::size_t i = 0; i < m;) {
                const double seuil = m_mesures[i].v;
                std::size_t j = i;
                // A repeated value gives the same candidate, which never replaces an equal best.
                do Deplacer(m_mesures[j++].p);
                while (j < m && m_mesures[j].v == seuil);
                if (j == m) break;  // the largest value leaves Droite empty
                const std::size_t debutGroupe = i;
                i = j;
                if (m_options.regrouperEspeces && m_especesDesDeuxCotes > 0) continue;
                if (static_cast<std::size_t>(idx) >= m_options.ecarts->size()) throw ErreurHorsLimites();
                if (!IsEcartRespecte(seuil, m_mesures[j].v, (*m_options.ecarts)[static_cast<std::size_t>(idx)]))
                    continue;
                const std::size_t g = m_tailleG, d = m_tailleD;
                double score;
                if (gini) {
                    // Lower bound of the literal score from the exact sums of squared counts;
                    // the literal one (terms in walk order) only for those that can win.
                    const double borne =
                        GiniPondere(BorneGini(m_sommeCarresG, g, k), BorneGini(m_sommeCarresD, d, k), g, d);
                    if (borne >= best) continue;
                    score = GiniPondere(ScoreCote(true, g, k), ScoreCote(false, d, k), g, d);
                    if (!(score < best)) continue;
                } else {
                    const double t1 = m_termes[g], t2 = m_termes[d];
                    const double borne =
                        RatioDe(GainDe(scoreNoeud, BorneEntropie(m_cLnCG, g, k), BorneEntropie(m_cLnCD, d, k), n, g, d),
                                t1, t2);
                    if (borne <= best) continue;
                    score = RatioDe(GainDe(scoreNoeud, ScoreCote(true, g, k), ScoreCote(false, d, k), n, g, d), t1, t2);
                    if (!(score > best)) continue;
                }
                best = score;
                meilleur.IndexCaractere = idx;
                meilleur.Seuil = SeuilLitteral(debutGroupe, j, n);
            }
        }
        Oublier();
    }

private:
    [[gnu::noinline]] SplitCandidate ChercherPourNoeud(const Liste& Valides, const std::vector<Liste>& tries) {
        const double score = Score(Valides);
        SplitCandidate meilleur;
        if (score == 0) return meilleur;  // one species only
        if (m_options.critere == Critere::Gini) {
            Chercher(Valides, *m_options.caracteres, score, meilleur, &tries);
        } else {
            const std::vector<std::int32_t> caracteres = Utilisables(Valides);
            Chercher(Valides, caracteres, score, meilleur, &tries);
        }
        return meilleur;
    }

public:
    // The presorted orders of the whole list: one per character that a search may read
    // (CART: those of the caller's list; C4.5: those below the count of names), each
    // holding the specimens with a known value, ascending. Sorting once here and keeping
    // the order through every split spares each node a sort per character.
    std::vector<Liste> TrierRacine() {
        std::size_t tailleMax = 0;
        for (const dataset::TSpecimen* s : m_specimens) tailleMax = std::max(tailleMax, s->caracteres.size());
        m_colonne.assign(tailleMax, -1);
        std::int32_t nb = 0;
        if (m_options.critere == Critere::Gini) {
            for (const std::int32_t j : *m_options.caracteres)
                if (j >= 0 && static_cast<std::size_t>(j) < tailleMax && m_colonne[static_cast<std::size_t>(j)] < 0)
                    m_colonne[static_cast<std::size_t>(j)] = nb++;
        } else {
            for (std::size_t j = 0; j < std::min(tailleMax, m_options.nombreNoms); ++j) m_colonne[j] = nb++;
        }
        std::vector<Liste> tries(static_cast<std::size_t>(nb));
        for (std::size_t j = 0; j < tailleMax; ++j) {
            if (m_colonne[j] < 0) continue;
            Liste& t = tries[static_cast<std::size_t>(m_colonne[j])];
            for (std::size_t i = 0; i < m_specimens.size(); ++i) {
                const std::vector<double>& c = m_specimens[i]->caracteres;
                if (j < c.size() && c[j] != Inconnu) t.push_back(static_cast<std::int32_t>(i));
            }
            std::sort(t.begin(), t.end(), [&](std::int32_t a, std::int32_t b) {
                return m_specimens[a]->caracteres[j] < m_specimens[b]->caracteres[j];
            });
        }
        m_pos.assign(m_specimens.size(), 0);
        m_cote.assign(m_specimens.size(), 0);
        return tries;
    }

private:
    // Each presorted order split between the children, order kept: a specimen goes
    // where the node sent it (G or D, the unmeasured ones included).
    [[gnu::noinline]] void Repartir(const Liste& G, const std::vector<Liste>& tries, std::vector<Liste>& triesG,
                                    std::vector<Liste>& triesD) {
        for (const std::int32_t i : G) m_cote[static_cast<std::size_t>(i)] = 1;
        triesG.resize(tries.size());
        triesD.resize(tries.size());
        for (std::size_t c = 0; c < tries.size(); ++c)
            for (const std::int32_t i : tries[c])
                (m_cote[static_cast<std::size_t>(i)] ? triesG[c] : triesD[c]).push_back(i);
        for (const std::int32_t i : G) m_cote[static_cast<std::size_t>(i)] = 0;
    }

    double Formule(const std::vector<std::int32_t>& comptesEnOrdre, std::size_t taille) const {
        const double n = static_cast<double>(taille);
        return m_options.critere == Critere::Gini ? GiniDesComptes(comptesEnOrdre, n)
                                                  : EntropieDesComptes(comptesEnOrdre, n);
    }

    // Fills m_ordre (species ids) and m_comptes with the counts of the lists, concatenated,
    // in the walk order of a map filled in list order.
    void CompterEnOrdre(const Liste& liste, const Liste* suite) {
        m_apparition.clear();
        const auto compter = [&](const Liste& l) {
            for (const std::int32_t i : l)
                if (m_compte[m_espece[i]]++ == 0) m_apparition.push_back(m_espece[i]);
        };
        compter(liste);
        if (suite) compter(*suite);
        m_parcours.Calculer(m_apparition, m_hash.data(), m_ordre);
        m_comptes.clear();
        for (const std::int32_t s : m_ordre) m_comptes.push_back(m_compte[s]);
        for (const std::int32_t s : m_apparition) m_compte[s] = 0;
    }

    // EspeceMajoritaire of Valides followed by InconnusTotal: first highest count in the walk.
    [[gnu::noinline]] std::string Majoritaire(const Liste& Valides, const Liste& InconnusTotal) {
        CompterEnOrdre(Valides, &InconnusTotal);
        std::int32_t MaxCount = -1;
        const std::string* MaxEspece = nullptr;
        for (std::size_t r = 0; r < m_ordre.size(); ++r)
            if (m_comptes[r] > MaxCount) {
                MaxCount = m_comptes[r];
                MaxEspece = m_label[static_cast<std::size_t>(m_ordre[r])];
            }
        return MaxEspece ? *MaxEspece : std::string();
    }

    // CaracteresUtilisables of the node from per-species flags: the same result and the
    // same error (a specimen shorter than the first) without a string-keyed map.
    [[gnu::noinline]] std::vector<std::int32_t> Utilisables(const Liste& Valides) {
        const std::size_t dim = m_specimens[Valides.front()]->caracteres.size();
        for (const std::int32_t i : Valides)
            if (m_specimens[i]->caracteres.size() < dim) throw ErreurHorsLimites();
        const std::size_t k = Localiser(Valides);
        m_drapeaux.assign(k * dim, 0);
        for (const std::int32_t i : Valides) {
            const std::vector<double>& c = m_specimens[i]->caracteres;
            char* d = &m_drapeaux[static_cast<std::size_t>(m_local[m_espece[i]]) * dim];
            for (std::size_t j = 0; j < dim; ++j)
                if (c[j] != Inconnu) d[j] = 1;
        }
        std::vector<std::int32_t> resultat;
        const std::size_t borne = std::min(dim, m_options.nombreNoms);
        for (std::size_t j = 0; j < borne; ++j) {
            bool partout = true;
            for (std::size_t l = 0; l < k && partout; ++l) partout = m_drapeaux[l * dim + j] != 0;
            if (partout) resultat.push_back(static_cast<std::int32_t>(j));
        }
        Oublier();
        return resultat;
    }

    // Numbers the node's species 0..k-1 in first-appearance order (m_local, m_presentes).
    std::size_t Localiser(const Liste& noeud) {
        m_presentes.clear();
        for (const std::int32_t i : noeud) {
            std::int32_t& l = m_local[m_espece[i]];
            if (l < 0) {
                l = static_cast<std::int32_t>(m_presentes.size());
                m_presentes.push_back(m_espece[i]);
            }
        }
        return m_presentes.size();
    }

    void Oublier() {
        for (const std::int32_t s : m_presentes) m_local[s] = -1;
    }

    // Every known specimen on Droite, Gauche empty; per species, Droite's positions in
    // list order, so that its first one is known as specimens leave.
    void PreparerBalayage(std::size_t n, std::size_t k) {
        std::fill(m_cG.begin(), m_cG.end(), 0);
        std::fill(m_cD.begin(), m_cD.end(), 0);
        std::fill(m_premierG.begin(), m_premierG.end(), std::numeric_limits<std::int32_t>::max());
        for (const Mesure& x : m_mesures) ++m_cD[m_lp[x.p]];
        m_debut[0] = 0;
        for (std::size_t l = 0; l < k; ++l) {
            m_debut[l + 1] = m_debut[l] + m_cD[l];
            m_curseur[l] = 0;
        }
        m_positions.resize(m_mesures.size());
        for (std::size_t p = 0; p < n; ++p) {
            m_retire[p] = 0;
            if (m_valeurs[p] == Inconnu) continue;
            const std::int32_t l = m_lp[p];
            m_positions[m_debut[l] + m_curseur[l]++] = static_cast<std::int32_t>(p);
        }
        m_sommeCarresG = m_sommeCarresD = 0;
        m_cLnCG = m_cLnCD = 0;
        const bool entropie = m_options.critere == Critere::RatioDeGain;
        for (std::size_t l = 0; l < k; ++l) {
            m_curseur[l] = 0;
            m_sommeCarresD += static_cast<std::int64_t>(m_cD[l]) * m_cD[l];
            if (entropie) m_cLnCD += m_cLnC[static_cast<std::size_t>(m_cD[l])];
        }
        m_tailleG = 0;
        m_tailleD = m_mesures.size();
        m_especesDesDeuxCotes = 0;
    }

    // Moves one specimen from Droite to Gauche, keeping every running quantity in O(1)
    // (amortised for Droite's first position).
    void Deplacer(std::int32_t p) {
        const auto l = static_cast<std::size_t>(m_lp[static_cast<std::size_t>(p)]);
        const std::int32_t g = m_cG[l]++, d = m_cD[l]--;
        m_sommeCarresG += 2 * static_cast<std::int64_t>(g) + 1;
        m_sommeCarresD -= 2 * static_cast<std::int64_t>(d) - 1;
        if (m_options.critere == Critere::RatioDeGain) {
            m_cLnCG += m_cLnC[static_cast<std::size_t>(g) + 1] - m_cLnC[static_cast<std::size_t>(g)];
            m_cLnCD += m_cLnC[static_cast<std::size_t>(d) - 1] - m_cLnC[static_cast<std::size_t>(d)];
        }
        m_especesDesDeuxCotes += (d - 1 > 0) - (g > 0);  // both sides before: g > 0 (d > 0 holds)
        m_premierG[l] = std::min(m_premierG[l], p);
        m_retire[static_cast<std::size_t>(p)] = 1;
        const std::int32_t total = m_debut[l + 1] - m_debut[l];
        while (m_curseur[l] < total && m_retire[static_cast<std::size_t>(m_positions[m_debut[l] + m_curseur[l]])])
            ++m_curseur[l];
        ++m_tailleG;
        --m_tailleD;
    }

    // The literal Gini or entropy of one side: its species in the order they first occur
    // in the side's own list (a sublist of the node's), then the map's walk order.
    double ScoreCote(bool gauche, std::size_t taille, std::size_t k) {
        m_apparition.clear();
        for (std::size_t l = 0; l < k; ++l)
            if ((gauche ? m_cG[l] : m_cD[l]) > 0) m_apparition.push_back(static_cast<std::int32_t>(l));
        const auto premier = [&](std::int32_t l) {
            const auto s = static_cast<std::size_t>(l);
            return gauche ? m_premierG[s] : m_positions[m_debut[s] + m_curseur[s]];
        };
        std::sort(m_apparition.begin(), m_apparition.end(),
                  [&](std::int32_t a, std::int32_t b) { return premier(a) < premier(b); });
        m_parcours.Calculer(m_apparition, m_hashLocal.data(), m_ordre);
        m_comptes.clear();
        for (const std::int32_t l : m_ordre) m_comptes.push_back(gauche ? m_cG[l] : m_cD[l]);
        return Formule(m_comptes, taille);
    }

    // Below the literal Gini of a side of `taille` specimens whose squared counts sum to
    // `carres`: the literal sum of k rounded terms is within (k + 8) u of the exact value.
    static double BorneGini(std::int64_t carres, std::size_t taille, std::size_t k) {
        const long double t = static_cast<long double>(taille);
        const long double exacte = 1.0L - static_cast<long double>(carres) / (t * t);
        return static_cast<double>(exacte) - static_cast<double>(k + 16) * 0x1p-52;
    }

    // Below the literal entropy of a side from its fixed-point sum of c ln c: each literal
    // term is within 6u of its value plus 1.5u p, and summing k of them adds k u H.
    double BorneEntropie(__int128 cLnC, std::size_t taille, std::size_t k) const {
        const long double t = static_cast<long double>(taille);
        const long double nats = m_ln[taille] - std::ldexp(static_cast<long double>(cLnC), -64) / t;
        const double h = static_cast<double>(nats / std::log(2.0L));
        return h - 2 * u * (static_cast<double>(k + 7) * (std::fabs(h) + 1) + 8);
    }

    // The threshold the literal search takes: the first of the equal values in its sorted
    // list. Equal values are the same double except 0 and -0, whose order only that sort knows.
    double SeuilLitteral(std::size_t debut, std::size_t fin, std::size_t n) {
        const double v = m_mesures[debut].v;
        if (v != 0) return v;
        bool melange = false;
        for (std::size_t r = debut; r < fin; ++r) melange |= std::signbit(m_mesures[r].v) != std::signbit(v);
        if (!melange) return v;
        if (!m_litteralTrie) {
            m_litteral.clear();
            for (std::size_t p = 0; p < n; ++p)
                if (m_valeurs[p] != Inconnu) m_litteral.push_back(m_valeurs[p]);
            std::sort(m_litteral.begin(), m_litteral.end());
            m_litteralTrie = true;
        }
        return m_litteral[debut];
    }

    const ListeSpecimens& m_specimens;
    const Options& m_options;

    std::vector<std::int32_t> m_espece;       // species id of each specimen
    std::vector<std::int32_t> m_colonne;      // character -> its presorted order, or -1
    std::vector<std::int32_t> m_pos;          // a specimen's position in the node searched
    std::vector<char> m_cote;                 // 1 for the specimens sent to Gauche, while splitting
    std::vector<char> m_aUneValeur;           // HasCaractereConnu of each specimen, worked out once
    std::vector<std::uint32_t> m_hash;        // HashEspece of each species id
    std::vector<const std::string*> m_label;  // the label of each species id
    std::vector<__int128> m_cLnC;             // c ln c × 2^64, c = 0..n (C4.5)
    std::vector<long double> m_ln;            // ln c, c = 0..n (C4.5)

    OrdreDeParcours m_parcours;
    std::vector<std::int32_t> m_compte, m_apparition, m_ordre, m_comptes;

    // The node being searched: species numbered locally, 0..k-1.
    std::vector<std::int32_t> m_local, m_presentes, m_lp;
    std::vector<std::uint32_t> m_hashLocal;
    std::vector<double> m_termes;  // TermeDeSeparation(t, n), t = 0..n (C4.5)
    std::vector<char> m_drapeaux;

    // The sweep of one character. Invariant: the specimens of m_mesures[0, i) are on
    // Gauche, the others on Droite; m_cG / m_cD count them per species.
    std::vector<Mesure> m_mesures;
    std::vector<double> m_valeurs, m_litteral;
    bool m_litteralTrie = false;
    std::vector<char> m_retire;
    std::vector<std::int32_t> m_cG, m_cD, m_premierG, m_debut, m_curseur, m_positions;
    std::int64_t m_sommeCarresG = 0, m_sommeCarresD = 0;
    __int128 m_cLnCG = 0, m_cLnCD = 0;
    std::size_t m_tailleG = 0, m_tailleD = 0;
    std::int64_t m_especesDesDeuxCotes = 0;  // species with specimens on both sides
};

}  // namespace

PNoeud Construire(const dataset::ListeSpecimens& Specimens, std::int32_t ProfMax, const Options& options) {
    Constructeur c(Specimens, options);
    // No search, no presorted orders.
    auto tries = ProfMax != 0 ? c.TrierRacine() : std::vector<std::vector<std::int32_t>>();
    return c.Construire(c.Tous(), std::move(tries), ProfMax);
}

void ChercherSplit(const dataset::ListeSpecimens& Specimens, const std::vector<std::int32_t>& caracteres,
                   const Options& options, std::int32_t& IndexCaractere, double& Seuil) {
    SplitCandidate meilleur;
    const auto copier = [&] {
        IndexCaractere = meilleur.IndexCaractere;
        Seuil = meilleur.Seuil;
    };
    try {
        Constructeur c(Specimens, options);
        const auto tous = c.Tous();
        // S of the gain ratio is the whole list.
        const double scoreNoeud = options.critere == Critere::RatioDeGain ? c.Score(tous) : 0;
        c.Chercher(tous, caracteres, scoreNoeud, meilleur, nullptr);
    } catch (...) {
        copier();
        throw;
    }
    copier();
}

}  // namespace morvane::tree::detail
