// Equivalent characters of a tolerant key: with the couplet's species kept on their sides,
// one ascending sweep per character finds the thresholds at which every species stays
// within its share of exceptional specimens.
#include "render/equivalents.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "commun/erreurs.h"
#include "render/detail/recherche_equivalents.h"
#include "tree/tolerance.h"

namespace morvane::render {

using dataset::Inconnu;
using dataset::TSpecimen;

namespace {

constexpr double plusGrand = std::numeric_limits<double>::max();

// The node's species, numbered from 0 in order of first appearance, with their side and
// their share of exceptions.
struct EspecesDuCouplet {
    std::vector<std::int32_t> deSpecimen;  // per specimen of the node
    std::vector<bool> aDroite;             // per species
    std::vector<std::size_t> permises;     // per species
};

EspecesDuCouplet Especes(const ListeSpecimens& specimens, const std::vector<bool>& droite, double tolerance) {
    EspecesDuCouplet e;
    std::unordered_map<std::string_view, std::int32_t> numeros;
    std::vector<std::size_t> effectifs;
    e.deSpecimen.reserve(specimens.size());
    for (std::size_t i = 0; i < specimens.size(); ++i) {
        const auto [it, nouvelle] = numeros.try_emplace(specimens[i]->espece, static_cast<std::int32_t>(effectifs.size()));
        if (nouvelle) {
            effectifs.push_back(0);
            e.aDroite.push_back(droite[i]);
        }
        ++effectifs[static_cast<std::size_t>(it->second)];
        e.deSpecimen.push_back(it->second);
    }
    for (const std::size_t n : effectifs) e.permises.push_back(tree::ExceptionsPermises(tolerance, n));
    return e;
}

struct Entree {
    double valeur;
    std::int32_t espece;
};

// Whether a species keeps its side at a threshold, with `dessous` of its `connus` known
// values at or below it: within its share of exceptions, and with no more of them than
// on its own side, so that the majority rule of the build would place it there too.
bool Tenue(bool aDroite, std::size_t dessous, std::size_t connus, std::size_t permises) {
    if (aDroite) return dessous <= permises && 2 * dessous < connus;
    return connus - dessous <= permises && 2 * dessous >= connus;
}

// The kept threshold of one character, if any: the fewest exceptional specimens, then the
// smallest value. `entrees` is sorted ascending; `connus` counts each species' entries.
bool Seuil(const std::vector<Entree>& entrees, const std::vector<std::size_t>& connus,
           const EspecesDuCouplet& especes, double& seuil) {
    const std::size_t k = connus.size();
    std::vector<std::size_t> dessous(k, 0);
    std::size_t enDefaut = 0, exceptions = 0;
    for (std::size_t e = 0; e < k; ++e) {
        if (!Tenue(especes.aDroite[e], 0, connus[e], especes.permises[e])) ++enDefaut;
        if (!especes.aDroite[e]) exceptions += connus[e];
    }
    bool trouve = false;
    std::size_t moins = 0;
    for (std::size_t i = 0; i < entrees.size(); ++i) {
        const auto e = static_cast<std::size_t>(entrees[i].espece);
        const bool avant = Tenue(especes.aDroite[e], dessous[e], connus[e], especes.permises[e]);
        ++dessous[e];
        const bool apres = Tenue(especes.aDroite[e], dessous[e], connus[e], especes.permises[e]);
        enDefaut = enDefaut + avant - apres;
        exceptions = especes.aDroite[e] ? exceptions + 1 : exceptions - 1;
        // A threshold is a value after which the next one differs: the last value would
        // leave Droite empty.
        if (i + 1 == entrees.size() || entrees[i + 1].valeur == entrees[i].valeur) continue;
        if (enDefaut == 0 && (!trouve || exceptions < moins)) {
            trouve = true;
            moins = exceptions;
            seuil = entrees[i].valeur;
        }
    }
    return trouve;
}

}  // namespace

std::vector<CaractereEquivalent> CaracteresEquivalentsTolerants(const ListeSpecimens& Specimens,
                                                                const std::vector<bool>& droite,
                                                                std::size_t nombreCaracteres, std::int32_t idxRef,
                                                                double tolerance) {
    for (const TSpecimen* s : Specimens)
        if (detail::ManqueUneValeur(s->caracteres.size(), nombreCaracteres, idxRef)) throw ErreurHorsLimites();
    std::vector<CaractereEquivalent> resultat;
    if (std::find(droite.begin(), droite.end(), true) == droite.end() ||
        std::find(droite.begin(), droite.end(), false) == droite.end())
        return resultat;

    const EspecesDuCouplet especes = Especes(Specimens, droite, tolerance);
    std::vector<Entree> entrees;
    entrees.reserve(Specimens.size());
    std::vector<std::size_t> connus;
    for (std::size_t c = 0; c < nombreCaracteres; ++c) {
        if (idxRef >= 0 && static_cast<std::size_t>(idxRef) == c) continue;
        entrees.clear();
        connus.assign(especes.aDroite.size(), 0);
        for (std::size_t i = 0; i < Specimens.size(); ++i) {
            const double v = Specimens[i]->caracteres[c];
            if (v == Inconnu) continue;
            entrees.push_back({v, especes.deSpecimen[i]});
            ++connus[static_cast<std::size_t>(especes.deSpecimen[i])];
        }
        // A species without a known value would have no side that the entry could state.
        if (std::find(connus.begin(), connus.end(), std::size_t{0}) != connus.end()) continue;
        std::stable_sort(entrees.begin(), entrees.end(),
                         [](const Entree& a, const Entree& b) { return a.valeur < b.valeur; });
        double seuil = 0;
        if (!Seuil(entrees, connus, especes, seuil)) continue;

        double minG = plusGrand, maxG = -plusGrand, excG = -plusGrand;
        double minD = plusGrand, maxD = -plusGrand, excD = plusGrand;
        for (std::size_t i = 0; i < Specimens.size(); ++i) {
            const double v = Specimens[i]->caracteres[c];
            if (v == Inconnu) continue;
            if (!droite[i]) {
                if (v <= seuil) {
                    minG = std::min(minG, v);
                    maxG = std::max(maxG, v);
                } else {
                    excG = std::max(excG, v);
                }
            } else if (v > seuil) {
                minD = std::min(minD, v);
                maxD = std::max(maxD, v);
            } else {
                excD = std::min(excD, v);
            }
        }
        // Every species keeps a typical value on its side, so both typical ranges exist.
        CaractereEquivalent e;
        e.caractere = static_cast<std::int32_t>(c);
        e.minGauche = minG;
        e.maxGauche = maxG;
        e.minDroite = minD;
        e.maxDroite = maxD;
        e.exceptionGauche = excG == -plusGrand ? Inconnu : excG;
        e.exceptionDroite = excD == plusGrand ? Inconnu : excD;
        resultat.push_back(e);
    }
    return resultat;
}

}  // namespace morvane::render
