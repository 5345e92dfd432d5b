// CaracteresUtilisables and CalculerMinEcarts.
#include "dataset/caracteres.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "commun/erreurs.h"

static_assert(std::numeric_limits<long double>::digits == 64,
              "the gap rounding needs an extended-precision long double (64-bit significand)");

namespace morvane::dataset {

std::vector<std::int32_t> CaracteresUtilisables(const ListeSpecimens& Specimens, std::size_t nombreNoms) {
    if (Specimens.empty()) throw ErreurHorsLimites();
    const std::size_t dim = Specimens.front()->caracteres.size();
    // Labels compare exactly here (letter case counts), unlike the species list.
    std::unordered_map<std::string_view, std::vector<char>> especeSet;
    for (const TSpecimen* s : Specimens) {
        auto& drapeaux = especeSet.try_emplace(s->espece, dim, 0).first->second;
        if (s->caracteres.size() < dim) throw ErreurHorsLimites();
        for (std::size_t j = 0; j < dim; ++j)
            if (s->caracteres[j] != Inconnu) drapeaux[j] = 1;
    }
    std::vector<std::int32_t> resultat;
    // A value past the last name is never usable: nothing could name the test.
    const std::size_t borne = std::min(dim, nombreNoms);
    for (std::size_t j = 0; j < borne; ++j) {
        const bool partout = std::all_of(especeSet.begin(), especeSet.end(),
                                         [j](const auto& e) { return e.second[j] != 0; });
        if (partout) resultat.push_back(static_cast<std::int32_t>(j));
    }
    return resultat;
}

namespace {

double ecartParDefaut(double mediane) {
    // Extended precision decides the rare cases near a half: 89.5575 gives 5.971.
    long double g = static_cast<long double>(mediane) / 15.0L;
    if (g < 0.1L) g = 0.1L;
    const long double millier = std::nearbyint(g * 1000.0L);  // ties to even (default rounding)
    // From a median near 2.7E306 the thousandths leave the double range, the gap does not.
    if (millier > std::numeric_limits<double>::max()) return static_cast<double>(millier / 1000.0L);
    return static_cast<double>(millier) / 1000.0;
}

}  // namespace

void CalculerMinEcarts(const ListeSpecimens& Specimens, std::vector<double>& minecarts) {
    minecarts = std::vector<double>();
    if (Specimens.empty()) return;
    const std::size_t n = Specimens.front()->caracteres.size();
    std::vector<double> valeurs;
    for (std::size_t i = 0; i < n; ++i) {
        valeurs.clear();
        for (const TSpecimen* s : Specimens) {
            if (i >= s->caracteres.size()) throw ErreurHorsLimites();
            if (s->caracteres[i] != Inconnu) valeurs.push_back(s->caracteres[i]);
        }
        if (valeurs.empty()) {
            minecarts.push_back(0.1);
            continue;
        }
        // Only the middle entries of the sorted list matter: select them instead of sorting.
        const std::size_t m = valeurs.size(), h = m / 2;
        const auto milieu = valeurs.begin() + static_cast<std::ptrdiff_t>(h);
        std::nth_element(valeurs.begin(), milieu, valeurs.end());
        double mediane = *milieu;
        if (m % 2 == 0) {
            const double avant = *std::max_element(valeurs.begin(), milieu);
            mediane = static_cast<double>((static_cast<long double>(avant) + *milieu) / 2.0L);
        }
        minecarts.push_back(ecartParDefaut(mediane));
    }
}

}  // namespace morvane::dataset
