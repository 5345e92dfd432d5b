// The split criteria, each formula written once: Gini and entropy from species counts
// in the species-count map's walk order, the weighted Gini and the gain ratio of a cut.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dataset/specimen.h"
#include "tree/dictionnaire_especes.h"

namespace morvane::tree::detail {

// The specimens counted per label in a species-count map, the counts in its walk order,
// which fixes the order of the terms, hence the last bits of the sums below.
inline std::vector<std::int32_t> ComptesEnOrdre(const dataset::ListeSpecimens& Specimens) {
    DictionnaireEspeces<std::int32_t> Counts;
    for (const dataset::TSpecimen* s : Specimens) ++Counts.Obtenir(s->espece, 0);
    std::vector<std::int32_t> comptes;
    Counts.Parcourir([&](const std::string&, std::int32_t count) { comptes.push_back(count); });
    return comptes;
}

// 1 - sum of (count / n)^2, terms in the order given (the map's walk order).
inline double GiniDesComptes(const std::vector<std::int32_t>& comptesEnOrdre, double n) {
    double sum = 0;
    for (const std::int32_t count : comptesEnOrdre) {
        const double q = count / n;
        sum = sum + q * q;
    }
    return 1 - sum;
}

// p log2(p), the term that the entropy and the split information both subtract.
inline double Terme(double p) { return p * std::log(p) / std::log(2.0); }

// -sum of p log2(p), p = count / total, terms in the order given (the map's walk order).
inline double EntropieDesComptes(const std::vector<std::int32_t>& comptesEnOrdre, double total) {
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

// Entropy of S minus the sides' entropies weighted over the whole node |S|.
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

}  // namespace morvane::tree::detail
