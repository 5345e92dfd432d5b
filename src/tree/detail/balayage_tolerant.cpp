// The tolerant sweep: each species' count below the cut moved along with its side and its
// exceptions, one count of the species in excess per tolerance.
#include "tree/detail/balayage_tolerant.h"

#include <algorithm>
#include <cmath>

#include "tree/ecart.h"
#include "tree/tolerance.h"

namespace morvane::tree::detail {

namespace {

// CART's weighted Gini impurity, or C4.5's gain ratio, of the sides the species take.
double Score(bool cart, const std::vector<std::size_t>& effectif, const std::vector<char>& aGauche, std::size_t total,
             std::size_t totalGauche, std::uint64_t carresGauche, std::uint64_t carresTous) {
    const auto n = static_cast<double>(total);
    const auto nG = static_cast<double>(totalGauche), nD = static_cast<double>(total - totalGauche);
    if (cart) {
        const double sG = static_cast<double>(carresGauche) / nG;
        const double sD = static_cast<double>(carresTous - carresGauche) / nD;
        return (n - sG - sD) / n;
    }
    // Entropies in bits from the sums of count × log2(count) of each side, summed in the
    // order of the node's species so that a partition always scores the same.
    double termesG = 0, termesD = 0;
    for (std::size_t e = 0; e < effectif.size(); ++e) {
        const auto c = static_cast<double>(effectif[e]);
        (aGauche[e] ? termesG : termesD) += c * std::log2(c);
    }
    const double entropie = std::log2(n) - (termesG + termesD) / n;
    const double entropieG = std::log2(nG) - termesG / nG, entropieD = std::log2(nD) - termesD / nD;
    const double pG = nG / n, pD = nD / n;
    const double gain = entropie - pG * entropieG - pD * entropieD;
    const double information = -(pG * std::log2(pG) + pD * std::log2(pD));
    return gain / information;
}

template <bool UneTolerance>
std::vector<Meilleur> Balayer(const Ordre& entrees, const std::vector<std::int32_t>& locale,
                              const std::vector<std::size_t>& effectif, std::size_t total,
                              const VariantesDuNoeud& variantes, double ecart, bool cart) {
    const std::size_t nV = variantes.tolerance.size(), nT = variantes.tolerances.size();
    std::vector<Meilleur> meilleurs(nV);
    std::vector<double> ecarts(nV);
    for (std::size_t v = 0; v < nV; ++v) ecarts[v] = ecart * variantes.facteur[v];
    const std::size_t k = effectif.size();
    const auto especeDe = [&](std::size_t i) {
        return static_cast<std::size_t>(locale[static_cast<std::size_t>(entrees[i].specimen)]);
    };
    std::vector<std::size_t> connus(k, 0);
    for (std::size_t i = 0; i < entrees.size(); ++i) ++connus[especeDe(i)];
    // A species without a known value would have no side that the key could state.
    if (std::ranges::find(connus, std::size_t{0}) != connus.end()) return meilleurs;

    // permises[e * nT + a]: the exceptions that tolerance a allows species e.
    std::vector<std::size_t> permises(k * nT), dessous(k, 0);
    for (std::size_t e = 0; e < k; ++e)
        for (std::size_t a = 0; a < nT; ++a)
            permises[e * nT + a] = ExceptionsPermises(variantes.tolerances[a], effectif[e]);
    std::vector<char> aGauche(k, 0);
    const auto exceptions = [&](std::size_t e) { return std::min(dessous[e], connus[e] - dessous[e]); };
    std::vector<std::size_t> enExces(nT, 0);  // per tolerance, the species with more exceptions than allowed
    std::size_t admissibles = nT;             // the tolerances without any
    std::size_t enExcesSeul = 0;              // enExces[0] when there is one tolerance
    std::size_t exceptionsTotales = 0;
    std::size_t totalGauche = 0;  // specimens of the species on Gauche
    std::uint64_t carresGauche = 0, carresTous = 0;
    for (const std::size_t n : effectif) carresTous += static_cast<std::uint64_t>(n) * n;
    bool partitionChangee = true;
    double scoreDeLaPartition = 0;

    const std::size_t m = entrees.size();
    for (std::size_t i = 0; i < m; ++i) {
        const std::size_t e = especeDe(i);
        const std::size_t avant = exceptions(e);
        ++dessous[e];
        const std::size_t apres = exceptions(e);
        if constexpr (UneTolerance) {
            enExcesSeul = enExcesSeul + (apres > permises[e]) - (avant > permises[e]);
            exceptionsTotales = exceptionsTotales + apres - avant;
        } else if (apres != avant) {
            const std::size_t* p = &permises[e * nT];
            for (std::size_t a = 0; a < nT; ++a) {
                const bool etait = avant > p[a], est = apres > p[a];
                if (etait == est) continue;
                if (est)
                    admissibles -= enExces[a]++ == 0;
                else
                    admissibles += --enExces[a] == 0;
            }
            exceptionsTotales = exceptionsTotales + apres - avant;
        }
        const bool gauche = 2 * dessous[e] >= connus[e];
        if (gauche != static_cast<bool>(aGauche[e])) {
            aGauche[e] = gauche;
            const auto n = static_cast<std::uint64_t>(effectif[e]);
            totalGauche = gauche ? totalGauche + n : totalGauche - n;
            carresGauche = gauche ? carresGauche + n * n : carresGauche - n * n;
            partitionChangee = true;
        }
        // A cut lies between two distinct values, after the last entry of a group.
        if (i + 1 == m || entrees[i + 1].valeur == entrees[i].valeur) continue;
        if ((UneTolerance ? enExcesSeul > 0 : admissibles == 0) || totalGauche == 0 || totalGauche == total)
            continue;
        // The largest typical value on Gauche and the smallest on Droite: the entries
        // passed over on the way are exceptional, no more than the tolerance allows.
        std::size_t g = i;
        while (!aGauche[especeDe(g)]) --g;
        std::size_t d = i + 1;
        while (aGauche[especeDe(d)]) ++d;
        for (std::size_t v = 0; v < nV; ++v) {
            if (!UneTolerance && enExces[variantes.tolerance[v]] > 0) continue;
            if (!IsEcartRespecteEntreLesCotes(entrees[g].valeur, entrees[d].valeur, ecarts[v])) continue;
            if (partitionChangee) {
                scoreDeLaPartition = Score(cart, effectif, aGauche, total, totalGauche, carresGauche, carresTous);
                partitionChangee = false;
            }
            // The score depends on the partition of the species alone; the sweep goes up,
            // so that the remaining ties keep the smaller threshold.
            Meilleur& meilleur = meilleurs[v];
            if (!meilleur.trouve || Meilleure(cart, scoreDeLaPartition, exceptionsTotales, meilleur)) {
                meilleur.trouve = true;
                meilleur.score = scoreDeLaPartition;
                meilleur.exceptions = exceptionsTotales;
                meilleur.seuil = entrees[i].valeur;
            }
        }
    }
    return meilleurs;
}

}  // namespace

bool Meilleure(bool cart, double score, std::size_t exceptions, const Meilleur& m) {
    if (score != m.score) return cart ? score < m.score : score > m.score;
    return exceptions < m.exceptions;
}

std::vector<Meilleur> BalayerTolerant(const Ordre& entrees, const std::vector<std::int32_t>& locale,
                                      const std::vector<std::size_t>& effectif, std::size_t total,
                                      const VariantesDuNoeud& variantes, double ecart, bool cart) {
    // A node of one tolerance, as every node of a single key, takes the quicker count.
    return variantes.tolerances.size() == 1 ? Balayer<true>(entrees, locale, effectif, total, variantes, ecart, cart)
                                            : Balayer<false>(entrees, locale, effectif, total, variantes, ecart, cart);
}

}  // namespace morvane::tree::detail
