// The split criteria, Gini and gain ratio: their formulas, each written once in the order
// the scores are specified in, and one type per criterion for the sweep, holding its running
// species counts, its cheap bound, its exact score and its rule for a better score.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "dataset/specimen.h"
#include "tree/detail/somme_repetee.h"
#include "tree/dictionnaire_especes.h"

namespace morvane::tree::detail {

// ---------------------------------------------------------------------------------------
// The formulas. Terms are summed in the species-count map's walk order, which fixes the
// last bits of a score and so which of two equally good cuts wins.

// The specimens counted per label in a species-count map, the counts in its walk order.
inline std::vector<std::int32_t> ComptesEnOrdre(const dataset::ListeSpecimens& Specimens) {
    DictionnaireEspeces<std::int32_t> Counts;
    for (const dataset::TSpecimen* s : Specimens) ++Counts.Obtenir(s->espece, 0);
    std::vector<std::int32_t> comptes;
    Counts.Parcourir([&](const std::string&, std::int32_t count) { comptes.push_back(count); });
    return comptes;
}

// 1 - sum of (count / n)^2, terms in the order given.
inline double GiniDesComptes(std::span<const std::int32_t> comptesEnOrdre, double n) {
    double sum = 0;
    for (const std::int32_t count : comptesEnOrdre) {
        const double q = count / n;
        sum = sum + q * q;
    }
    return 1 - sum;
}

// p log2(p), the term that the entropy and the split information both subtract.
inline double Terme(double p) { return p * std::log(p) / std::log(2.0); }

// -sum of p log2(p), p = count / total, terms in the order given.
inline double EntropieDesComptes(std::span<const std::int32_t> comptesEnOrdre, double total) {
    double Result = 0;
    for (const std::int32_t count : comptesEnOrdre) {
        const double p = count / total;
        if (p > 0) Result = Result - Terme(p);
    }
    return Result;
}

// The sides' impurities weighted by their sizes over |G| + |D|: what CART minimises.
inline double GiniPondere(double giniG, double giniD, std::size_t tailleG, std::size_t tailleD) {
    const double total = static_cast<double>(tailleG + tailleD);
    return (static_cast<double>(tailleG) * giniG + static_cast<double>(tailleD) * giniD) / total;
}

// Entropy of S minus the sides' entropies weighted over the whole node |S|: specimens of S
// in neither side (no value for the character) take their share of the weight with them.
inline double GainDe(double entropieTotale, double entropie1, double entropie2, std::size_t nS, std::size_t n1,
                     std::size_t n2) {
    const double taille = static_cast<double>(nS);
    const double w1 = static_cast<double>(n1) / taille;
    const double w2 = static_cast<double>(n2) / taille;
    return entropieTotale - w1 * entropie1 - w2 * entropie2;
}

// The split information's term for one side of n specimens out of nS (none for an empty side).
inline double TermeDeSeparation(std::size_t n, std::size_t nS) {
    const double p = static_cast<double>(n) / static_cast<double>(nS);
    return p > 0 ? Terme(p) : 0;
}

// The gain ratio from the gain and the two terms of TermeDeSeparation; 0 without split information.
inline double RatioDe(double gain, double terme1, double terme2) {
    double splitInfo = 0;
    splitInfo = splitInfo - terme1;  // subtracting 0 for an empty side leaves splitInfo as it was
    splitInfo = splitInfo - terme2;
    return splitInfo == 0 ? 0 : gain / splitInfo;
}

// A run of species with the same count, next to each other in the walk order.
struct Serie {
    std::int32_t compte;
    std::size_t especes;
};

// Calls f(count, species) for each run of equal counts, in order: runs already written ...
template <class F>
void PourChaqueSerie(std::span<const Serie> series, F&& f) {
    for (const Serie& s : series) f(s.compte, s.especes);
}

// ... or found among counts next to each other.
template <class F>
void PourChaqueSerie(std::span<const std::int32_t> comptesEnOrdre, F&& f) {
    for (std::size_t i = 0; i < comptesEnOrdre.size();) {
        std::size_t fin = i + 1;
        while (fin < comptesEnOrdre.size() && comptesEnOrdre[fin] == comptesEnOrdre[i]) ++fin;
        f(comptesEnOrdre[i], fin - i);
        i = fin;
    }
}

// GiniDesComptes and EntropieDesComptes over the counts taken as runs: the same sums, term
// after term, a run's equal terms added in O(log) steps.
template <class Series>
double GiniDesSeries(const Series& series, double n) {
    double sum = 0;
    PourChaqueSerie(series, [&](std::int32_t compte, std::size_t especes) {
        const double q = compte / n;
        sum = AjouterRepete(sum, q * q, especes);
    });
    return 1 - sum;
}

template <class Series>
double EntropieDesSeries(const Series& series, double total) {
    double Result = 0;
    PourChaqueSerie(series, [&](std::int32_t compte, std::size_t especes) {
        const double p = compte / total;
        if (p > 0) Result = AjouterRepete(Result, -Terme(p), especes);  // x - y is x + (-y), bit for bit
    });
    return Result;
}

// ---------------------------------------------------------------------------------------
// The criteria as the sweep uses them. The sweep moves the node's known specimens from
// Droite to Gauche in ascending order of the character's value; a criterion keeps, per
// species of the node (numbered 0..k-1), its counts on each side and sums from which a
// bound of the score costs O(1), where the exact score costs O(species).
//
// Error margins are in units of u = 2^-53, the unit roundoff of a double. m non-negative
// terms, each within e of its exact value relatively, summed with m - 1 roundings, give a
// sum within x + x^2 of the exact one relatively, x = e + (m - 1) u (while x <= 1/2).

inline constexpr double u = 0x1p-53;

enum class Cote { Gauche, Droite };

// The two bounds of a cut's exact score: no better than the optimistic one, no worse than
// the pessimistic one.
enum class Sens { Optimiste = -1, Pessimiste = 1 };

// Counts per species on each side; per side, how many species it holds and the sum of their
// squared counts.
class ComptesDesCotes {
public:
    // Everything on Droite: comptes[l] specimens of species l.
    void Preparer(std::span<const std::int32_t> comptes) {
        m_cotes.resize(comptes.size());
        // Sums in locals, which the stores of the pairs cannot alias: they stay in registers.
        Paire* const cotes = m_cotes.data();
        std::size_t especes = 0;
        std::int64_t carres = 0;
        for (std::size_t l = 0; l < comptes.size(); ++l) {
            const std::int32_t c = comptes[l];
            cotes[l] = ToutADroite(c);
            especes += c > 0;
            carres += static_cast<std::int64_t>(c) * c;
        }
        m_especes[0] = 0;
        m_especes[1] = especes;
        m_carres[0] = 0;
        m_carres[1] = carres;
    }

    class Deplaceur;

    // Moves specimens by their counts alone, the sums left behind until Recompter: a large
    // node's sweep reads them at a few of its cuts, far fewer than the specimens it moves.
    class DeplaceurDiffere;
    // The sums worked out again from the counts, in O(species): exact integers, whatever the
    // order of the moves since they were last right.
    void Recompter() {
        std::size_t especes[2] = {0, 0};
        std::int64_t carres[2] = {0, 0};
        for (const Paire p : m_cotes) {
            const std::int64_t g = Gauche(p), d = Droite(p);
            especes[0] += g > 0;
            especes[1] += d > 0;
            carres[0] += g * g;
            carres[1] += d * d;
        }
        m_especes[0] = especes[0];
        m_especes[1] = especes[1];
        m_carres[0] = carres[0];
        m_carres[1] = carres[1];
    }

    // One specimen of species l crosses to Gauche. Returns its species' counts before (g, d).
    std::pair<std::int32_t, std::int32_t> Deplacer(std::size_t l);

    std::int32_t Compte(Cote c, std::size_t l) const {
        return c == Cote::Gauche ? Gauche(m_cotes[l]) : Droite(m_cotes[l]);
    }
    std::size_t Especes(Cote c) const { return m_especes[Indice(c)]; }
    std::size_t Taille() const { return m_cotes.size(); }  // species
    std::int64_t Carres(Cote c) const { return m_carres[Indice(c)]; }

    // The count that every species of a side of `taille` specimens has, or 0 when they differ:
    // the squares of a species' counts sum to at least taille^2 / species, equal exactly
    // when the counts are all equal.
    std::int32_t CompteCommun(Cote c, std::size_t taille) const {
        const std::size_t a = Especes(c);
        if (a == 0 || taille % a != 0) return 0;
        const auto commun = static_cast<std::int64_t>(taille / a);
        return Carres(c) == static_cast<std::int64_t>(taille) * commun ? static_cast<std::int32_t>(commun) : 0;
    }

private:
    static std::size_t Indice(Cote c) { return c == Cote::Gauche ? 0 : 1; }

    // A species' two counts side by side, Gauche's in the low half: a sweep reaches species
    // in no useful order, and one addition moves a specimen across (counts stay below 2^31).
    using Paire = std::uint64_t;
    static constexpr Paire UnAGauche = 1 - (Paire{1} << 32);  // +1 on Gauche, -1 on Droite
    static Paire ToutADroite(std::int32_t d) { return static_cast<Paire>(static_cast<std::uint32_t>(d)) << 32; }
    static std::int32_t Gauche(Paire p) { return static_cast<std::int32_t>(p & 0xFFFFFFFFu); }
    static std::int32_t Droite(Paire p) { return static_cast<std::int32_t>(p >> 32); }
    std::vector<Paire> m_cotes;
    std::size_t m_especes[2] = {0, 0};
    std::int64_t m_carres[2] = {0, 0};
};

// Moves specimens with the per-side sums in a local object, which a sweep's loop keeps in
// registers: as members, they would be stored again at every specimen, since the stores of
// the counts might alias them. Ecrire puts them back before they are read.
class ComptesDesCotes::Deplaceur {
public:
    explicit Deplaceur(ComptesDesCotes& c)
        : m_c(c),
          m_cotes(c.m_cotes.data()),
          m_especes{c.m_especes[0], c.m_especes[1]},
          m_carres{c.m_carres[0], c.m_carres[1]} {}

    std::pair<std::int32_t, std::int32_t> Deplacer(std::size_t l) {
        Paire& c = m_cotes[l];
        const std::int32_t g = Gauche(c), d = Droite(c);
        c += UnAGauche;
        m_especes[0] += g == 0;
        m_especes[1] -= d == 1;
        m_carres[0] += 2 * static_cast<std::int64_t>(g) + 1;  // (g + 1)^2 - g^2
        m_carres[1] -= 2 * static_cast<std::int64_t>(d) - 1;  // d^2 - (d - 1)^2
        return {g, d};
    }
    // One specimen of species l back to Droite. Returns its species' counts before (g, d).
    std::pair<std::int32_t, std::int32_t> Rendre(std::size_t l) {
        Paire& c = m_cotes[l];
        const std::int32_t g = Gauche(c), d = Droite(c);
        c -= UnAGauche;
        m_especes[0] -= g == 1;
        m_especes[1] += d == 0;
        m_carres[0] -= 2 * static_cast<std::int64_t>(g) - 1;
        m_carres[1] += 2 * static_cast<std::int64_t>(d) + 1;
        return {g, d};
    }
    std::int64_t Carres(Cote c) const { return m_carres[c == Cote::Gauche ? 0 : 1]; }
    void Ecrire() const {
        m_c.m_especes[0] = m_especes[0];
        m_c.m_especes[1] = m_especes[1];
        m_c.m_carres[0] = m_carres[0];
        m_c.m_carres[1] = m_carres[1];
    }

private:
    ComptesDesCotes& m_c;
    Paire* m_cotes;
    std::size_t m_especes[2];
    std::int64_t m_carres[2];
};

class ComptesDesCotes::DeplaceurDiffere {
public:
    explicit DeplaceurDiffere(ComptesDesCotes& c) : m_cotes(c.m_cotes.data()), m_taille(c.m_cotes.size()) {}
    void Deplacer(std::size_t l) { m_cotes[l] += UnAGauche; }
    // One specimen of species l back to Droite.
    void Rendre(std::size_t l) { m_cotes[l] -= UnAGauche; }
    // Every specimen on Gauche.
    void ToutAGauche() {
        for (std::size_t l = 0; l < m_taille; ++l)
            m_cotes[l] = static_cast<Paire>(static_cast<std::uint32_t>(Gauche(m_cotes[l]) + Droite(m_cotes[l])));
    }

private:
    Paire* m_cotes;
    std::size_t m_taille;
};

inline std::pair<std::int32_t, std::int32_t> ComptesDesCotes::Deplacer(std::size_t l) {
    Deplaceur d(*this);
    const auto avant = d.Deplacer(l);
    d.Ecrire();
    return avant;
}

// CART: the sides' Gini impurities weighted by their sizes; the lowest score wins.
class CritereGini {
public:
    // Above every weighted impurity, so the first admissible cut is taken.
    static constexpr double Depart = std::numeric_limits<double>::max();
    static bool EstMeilleur(double score, double meilleur) { return score < meilleur; }
    // No cut of a node of n specimens scores below 0: a pure side's Gini is 1 - 1 exactly,
    // and an impure side's squared shares sum to at most 1 - 2 (n - 1) / n^2 exactly, which
    // their rounding, within (n + 3) u of it, keeps below 1 while n stays under 2^26.
    static bool Imbattable(double meilleur, std::size_t n) { return meilleur == 0 && n < (std::size_t{1} << 26); }
    // Whether the impurity of a node of n specimens is 0 exactly when they are of one species,
    // so that telling so needs no sum: one species' share is 1 exactly, and the shares of two
    // or more sum below 1 (as for Imbattable) while n stays under 2^26. A search reads
    // nothing else of the node's impurity.
    static bool PurParSesEspeces(std::size_t n) { return n < (std::size_t{1} << 26); }
    static double Impurete(std::span<const std::int32_t> comptesEnOrdre, std::size_t taille) {
        return GiniDesSeries(comptesEnOrdre, static_cast<double>(taille));
    }
    static double Impurete(std::span<const Serie> series, std::size_t taille) {
        return GiniDesSeries(series, static_cast<double>(taille));
    }

    // Nothing per build or per node: the score depends on the sides alone.
    struct Tables {
        Tables(std::size_t, std::size_t) {}
    };
    struct Noeud {
        Noeud(double, std::size_t) {}
    };
    explicit CritereGini(const Tables&) {}

    // A new sweep of the node: every known specimen on Droite, comptes[l] of species l.
    void Preparer(const Noeud&, std::span<const std::int32_t> comptes) { m_comptes.Preparer(comptes); }

    std::pair<std::int32_t, std::int32_t> Deplacer(std::size_t l) { return m_comptes.Deplacer(l); }
    // ComptesDesCotes::Deplaceur for the criterion's running quantities: the counts alone.
    class Deplaceur : public ComptesDesCotes::Deplaceur {
    public:
        explicit Deplaceur(CritereGini& c) : ComptesDesCotes::Deplaceur(c.m_comptes) {}
    };

    const ComptesDesCotes& Comptes() const { return m_comptes; }
    // The counts alone moved, the criterion's sums worked out again where a cut needs them.
    class DeplaceurDiffere : public ComptesDesCotes::DeplaceurDiffere {
    public:
        explicit DeplaceurDiffere(CritereGini& c) : ComptesDesCotes::DeplaceurDiffere(c.m_comptes) {}
    };
    void Recompter() { m_comptes.Recompter(); }

    // A bound of the exact score of the current cut: the score's formula (a rounded product,
    // sum and quotient, each monotone) applied to a bound of each side's impurity, below it
    // for the optimistic bound, above for the pessimistic.
    double Borne(std::size_t tailleG, std::size_t tailleD, Sens sens) const {
        const double s = static_cast<double>(sens);
        return GiniPondere(
            Approchee(m_comptes.Carres(Cote::Gauche), tailleG) + s * Marge(m_comptes.Especes(Cote::Gauche)),
            Approchee(m_comptes.Carres(Cote::Droite), tailleD) + s * Marge(m_comptes.Especes(Cote::Droite)), tailleG,
            tailleD);
    }
    static bool PeutGagner(double borne, double meilleur) { return borne < meilleur; }

    // A test without division that the optimistic bound of the current cut reaches the
    // lower of `meilleur` and `assure`, so that the cut is passed over whatever Borne gives,
    // for a node of k species. The weighted Gini is 1 - (Sg / g + Sd / d) / n, Sg and Sd the
    // sides' squared counts, n = g + d, and the bound lowers it by at most n Marge(k): the cut
    // is passed over when Sg d + Sd g <= (1 - seuil - Marge(k)) n g d, with a slack of 10^-9
    // on each side that every rounding here and in Borne stays far below.
    void Viser(double meilleur, double assure, std::size_t k) {
        constexpr double jeu = 1e-9;
        m_visee = (1 - std::min(meilleur, assure) - jeu - Marge(k)) * (1 - jeu);
    }
    bool SansEspoir(std::size_t tailleG, std::size_t tailleD) const { return SansEspoir(m_comptes, tailleG, tailleD); }
    // The same on a deplaceur's sums, not yet written back.
    template <class Comptes>
    bool SansEspoir(const Comptes& comptes, std::size_t tailleG, std::size_t tailleD) const {
        const double g = static_cast<double>(tailleG), d = static_cast<double>(tailleD);
        const double sommes = static_cast<double>(comptes.Carres(Cote::Gauche)) * d +
                              static_cast<double>(comptes.Carres(Cote::Droite)) * g;
        return sommes <= m_visee * (g + d) * g * d;
    }

    double Score(double impureteG, double impureteD, std::size_t tailleG, std::size_t tailleD) const {
        return GiniPondere(impureteG, impureteD, tailleG, tailleD);
    }

private:
    // The rounded Gini of a side of n specimens and k species whose squared counts sum to
    // `carres` lies within Marge(k) of Approchee. Exactly, Gini = 1 - S, S = carres / n^2
    // <= 1. Rounded: each term (c / n)^2 carries the quotient's error twice and the square's
    // once, e = 3u, so x = (k + 2) u and |S' - S| <= x + x^2; 1 - S' is rounded once more,
    // within u since 0 <= 1 - S' <= 1: |Gini' - Gini| <= (k + 3) u + ((k + 2) u)^2.
    // Approchee: carres and n^2 < 2^62 are exact in a long double, the quotient and the
    // difference within 2^-64 each, the conversion to double within u; adding or
    // subtracting the margin rounds toward Approchee by at most u. A margin of
    // (k + 5) u + 2^-63 + ((k + 2) u)^2 suffices.
    static double Approchee(std::int64_t carres, std::size_t n) {
        const long double t = static_cast<long double>(n);
        return static_cast<double>(1.0L - static_cast<long double>(carres) / (t * t));
    }
    static double Marge(std::size_t k) {
        const double x = static_cast<double>(k + 2) * u;
        return static_cast<double>(k + 6) * u + x * x;
    }

    ComptesDesCotes m_comptes;
    double m_visee = -std::numeric_limits<double>::infinity();  // per unit of n g d: see Viser
};

// C4.5: the gain ratio, entropies in bits, weights over the whole node; the highest wins.
class CritereRatioDeGain {
public:
    // Below every gain ratio, so the first admissible cut is taken.
    static constexpr double Depart = -1;
    static bool EstMeilleur(double score, double meilleur) { return score > meilleur; }
    // A gain ratio has no ceiling that a sweep could stop at.
    static bool Imbattable(double, std::size_t) { return false; }
    // The node's entropy enters every score.
    static bool PurParSesEspeces(std::size_t) { return false; }
    static double Impurete(std::span<const std::int32_t> comptesEnOrdre, std::size_t taille) {
        return EntropieDesSeries(comptesEnOrdre, static_cast<double>(taille));
    }
    static double Impurete(std::span<const Serie> series, std::size_t taille) {
        return EntropieDesSeries(series, static_cast<double>(taille));
    }

    // Tables shared by every sweep of one build of n specimens: ln c for c = 0..n (a side's
    // size), and c ln c in fixed point up to the largest count of a species. The running
    // sums of c ln c then stay exact integers: the bound carries no drift however many
    // specimens move.
    struct Tables {
        Tables(std::size_t n, std::size_t compteMax) : cLnC(std::min(compteMax, n) + 1), ln(n + 1) {
            for (std::size_t c = 0; c <= n; ++c) {
                const long double lc = c == 0 ? 0.0L : std::log(static_cast<long double>(c));
                ln[c] = lc;
                if (c < cLnC.size()) cLnC[c] = static_cast<__int128>(std::ldexp(static_cast<long double>(c) * lc, 64));
            }
        }
        std::vector<__int128> cLnC;  // c ln c × 2^64, truncated
        std::vector<long double> ln;
    };

    // The node: S of the gain (its entropy, unmeasured specimens included, and its size)
    // and the split information's terms, which depend on the sides' sizes only:
    // termes[t] = TermeDeSeparation(t, n), t = 0..n, once per node.
    struct Noeud {
        Noeud(double entropie, std::size_t n) : entropie(entropie), n(n), termes(n + 1) {
            for (std::size_t t = 0; t <= n; ++t) termes[t] = TermeDeSeparation(t, n);
        }
        double entropie;
        std::size_t n;
        std::vector<double> termes;
    };

    explicit CritereRatioDeGain(const Tables& tables) : m_tables(tables) {}

    // A new sweep of the node: every known specimen on Droite, comptes[l] of species l.
    void Preparer(const Noeud& noeud, std::span<const std::int32_t> comptes) {
        m_noeud = &noeud;
        m_comptes.Preparer(comptes);
        m_cLnCG = 0;
        m_cLnCD = 0;
        for (const std::int32_t c : comptes) m_cLnCD += m_tables.cLnC[static_cast<std::size_t>(c)];
    }

    class Deplaceur;
    std::pair<std::int32_t, std::int32_t> Deplacer(std::size_t l);

    const ComptesDesCotes& Comptes() const { return m_comptes; }
    class DeplaceurDiffere : public ComptesDesCotes::DeplaceurDiffere {
    public:
        explicit DeplaceurDiffere(CritereRatioDeGain& c) : ComptesDesCotes::DeplaceurDiffere(c.m_comptes) {}
    };
    // The counts' sums and the sums of c ln c (exact integers in fixed point) worked out again.
    void Recompter() {
        m_comptes.Recompter();
        const __int128* const t = m_tables.cLnC.data();
        m_cLnCG = 0;
        m_cLnCD = 0;
        for (std::size_t l = 0; l < m_comptes.Taille(); ++l) {
            m_cLnCG += t[static_cast<std::size_t>(m_comptes.Compte(Cote::Gauche, l))];
            m_cLnCD += t[static_cast<std::size_t>(m_comptes.Compte(Cote::Droite, l))];
        }
    }

    // A bound of the exact score of the current cut: the score's formula (rounded
    // operations, each monotone: the gain falls as a side's entropy rises, the ratio rises
    // with the gain) applied to a bound of each side's entropy, below it for the optimistic
    // bound, above for the pessimistic.
    double Borne(std::size_t tailleG, std::size_t tailleD, Sens sens) const {
        const double s = static_cast<double>(sens);
        const double g = Approchee(m_cLnCG, tailleG), d = Approchee(m_cLnCD, tailleD);
        return Score(g + s * Marge(g, m_comptes.Especes(Cote::Gauche)),
                     d + s * Marge(d, m_comptes.Especes(Cote::Droite)), tailleG, tailleD);
    }
    static bool PeutGagner(double borne, double meilleur) { return borne > meilleur; }
    // Its bound comes after the gap test, which rejects most cuts: no cheaper test first.
    void Viser(double, double, std::size_t) {}
    static bool SansEspoir(std::size_t, std::size_t) { return false; }
    template <class Comptes>
    static bool SansEspoir(const Comptes&, std::size_t, std::size_t) {
        return false;
    }

    double Score(double entropieG, double entropieD, std::size_t tailleG, std::size_t tailleD) const {
        return RatioDe(GainDe(m_noeud->entropie, entropieG, entropieD, m_noeud->n, tailleG, tailleD),
                       m_noeud->termes[tailleG], m_noeud->termes[tailleD]);
    }

private:
    // The rounded entropy (bits) of a side of n specimens and k species whose c ln c sum to
    // cLnC lies within Marge(h, k) of h = Approchee. Exactly, H = sum of h_i,
    // h_i = -p_i log2 p_i, p_i = c_i / n. Rounded: p_i is within u relatively, so ln p_i
    // within u absolutely; log (glibc, under one ulp) adds 2u relatively, the product u,
    // log(2) 2u and the quotient u: each term is within 7u h_i + u p_i / ln 2. Subtracted
    // with k - 1 roundings, x = (k + 6) u: |H' - H| <= (x + x^2) H + 1.45 u + x^2 (the p_i
    // sum to 1). Approchee: the k truncated c ln c (2^-64 each, over n >= k), their long
    // double rounding and the logarithms leave the nats within 2^-56.5 (ln n < 21.5), the
    // bits within u / 8; the conversion to double adds u H; adding or subtracting the margin
    // M rounds toward h by at most u (H + M). M = (k + 9) u H + 2u + x^2 (H + 1) suffices.
    double Approchee(__int128 cLnC, std::size_t n) const {
        const long double t = static_cast<long double>(n);
        const long double nats = m_tables.ln[n] - static_cast<long double>(cLnC) * 0x1p-64L / t;  // exact scaling
        return static_cast<double>(nats / std::log(2.0L));
    }
    static double Marge(double h, std::size_t k) {
        const double x = static_cast<double>(k + 6) * u;
        const double H = std::fabs(h);
        return (static_cast<double>(k + 9) * H + 2) * u + x * x * (H + 1);
    }

    const Tables& m_tables;
    const Noeud* m_noeud = nullptr;  // the node of the current sweep
    ComptesDesCotes m_comptes;
    __int128 m_cLnCG = 0, m_cLnCD = 0;  // sums of c ln c per side, fixed point
};

// ComptesDesCotes::Deplaceur for the criterion's running quantities: the counts and the
// sums of c ln c.
class CritereRatioDeGain::Deplaceur : public ComptesDesCotes::Deplaceur {
public:
    explicit Deplaceur(CritereRatioDeGain& c)
        : ComptesDesCotes::Deplaceur(c.m_comptes),
          m_critere(c),
          m_t(c.m_tables.cLnC.data()),
          m_cLnCG(c.m_cLnCG),
          m_cLnCD(c.m_cLnCD) {}

    std::pair<std::int32_t, std::int32_t> Deplacer(std::size_t l) {
        const auto [g, d] = ComptesDesCotes::Deplaceur::Deplacer(l);
        m_cLnCG += m_t[static_cast<std::size_t>(g) + 1] - m_t[static_cast<std::size_t>(g)];
        m_cLnCD += m_t[static_cast<std::size_t>(d) - 1] - m_t[static_cast<std::size_t>(d)];
        return {g, d};
    }
    std::pair<std::int32_t, std::int32_t> Rendre(std::size_t l) {
        const auto [g, d] = ComptesDesCotes::Deplaceur::Rendre(l);
        m_cLnCG += m_t[static_cast<std::size_t>(g) - 1] - m_t[static_cast<std::size_t>(g)];
        m_cLnCD += m_t[static_cast<std::size_t>(d) + 1] - m_t[static_cast<std::size_t>(d)];
        return {g, d};
    }
    void Ecrire() const {
        ComptesDesCotes::Deplaceur::Ecrire();
        m_critere.m_cLnCG = m_cLnCG;
        m_critere.m_cLnCD = m_cLnCD;
    }

private:
    CritereRatioDeGain& m_critere;
    const __int128* m_t;
    __int128 m_cLnCG, m_cLnCD;
};

inline std::pair<std::int32_t, std::int32_t> CritereRatioDeGain::Deplacer(std::size_t l) {
    Deplaceur d(*this);
    const auto avant = d.Deplacer(l);
    d.Ecrire();
    return avant;
}

}  // namespace morvane::tree::detail
