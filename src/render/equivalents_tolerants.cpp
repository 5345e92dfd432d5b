// Equivalent characters of a tolerant key: with the couplet's species kept on their sides,
// a selection among each species' values bounds, for every character, the thresholds at
// which every species stays within its share of exceptional specimens.
#include "render/equivalents.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

#include "commun/erreurs.h"
#include "commun/fils.h"
#include "render/detail/recherche_equivalents.h"
#include "tree/tolerance.h"

namespace morvane::render {

using dataset::Inconnu;
using dataset::TSpecimen;

namespace {

constexpr double plusGrand = std::numeric_limits<double>::max();

// Below this many specimens, a couplet's characters are worked out on one thread: sharing
// them would cost more than it saves.
constexpr std::size_t SpecimensPourPartager = 4096;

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

// The kept threshold of one character, if any. A species of Gauche keeps its side at t'
// when at least k of its n known values lie at or below t', k = max(n - permitted,
// ceil(n / 2)): t' is at least its k-th smallest value. A species of Droite does when at
// most m of them do, m = min(permitted, ceil(n / 2) - 1): t' lies below its (m + 1)-th
// smallest value. So the thresholds that qualify are the values in [bas, haut), bas the
// largest of the first bounds, haut the smallest of the second; each bound is found by
// a selection among the species' own values, with no sort of the node. Of those values,
// the one with the fewest exceptional specimens is kept, the smallest on a tie, as the
// tolerant builder chooses. `valeurs` holds each species' known values in a run of its
// own, `debut[e]` to `debut[e + 1]`, and is reordered within each run.
bool Seuil(std::vector<double>& valeurs, const std::vector<std::size_t>& debut, const EspecesDuCouplet& especes,
           double& seuil) {
    constexpr double infini = std::numeric_limits<double>::infinity();
    double bas = -infini, haut = infini;
    for (std::size_t e = 0; e + 1 < debut.size(); ++e) {
        const auto premier = valeurs.begin() + static_cast<std::ptrdiff_t>(debut[e]);
        const std::size_t n = debut[e + 1] - debut[e], p = especes.permises[e], moitie = (n + 1) / 2;
        if (!especes.aDroite[e]) {
            const std::size_t k = p >= n ? moitie : std::max(n - p, moitie);
            std::nth_element(premier, premier + static_cast<std::ptrdiff_t>(k - 1), premier + static_cast<std::ptrdiff_t>(n));
            bas = std::max(bas, premier[static_cast<std::ptrdiff_t>(k - 1)]);
        } else {
            const std::size_t m = std::min(p, moitie - 1);
            std::nth_element(premier, premier + static_cast<std::ptrdiff_t>(m), premier + static_cast<std::ptrdiff_t>(n));
            haut = std::min(haut, premier[static_cast<std::ptrdiff_t>(m)]);
        }
        if (!(bas < haut)) return false;
    }
    // The exceptional specimens at bas, then the values above it within the window, in
    // ascending order, each moving its specimen to the other side of the threshold.
    std::size_t exceptions = 0;
    std::vector<std::pair<double, bool>> fenetre;  // value, of a species of Droite
    for (std::size_t e = 0; e + 1 < debut.size(); ++e)
        for (std::size_t i = debut[e]; i < debut[e + 1]; ++i) {
            const double v = valeurs[i];
            if (especes.aDroite[e] ? v <= bas : v > bas) ++exceptions;
            if (bas < v && v < haut) fenetre.emplace_back(v, especes.aDroite[e]);
        }
    std::sort(fenetre.begin(), fenetre.end());
    seuil = bas;
    std::size_t moins = exceptions;
    for (std::size_t i = 0; i < fenetre.size(); ++i) {
        exceptions = fenetre[i].second ? exceptions + 1 : exceptions - 1;
        if (i + 1 < fenetre.size() && fenetre[i + 1].first == fenetre[i].first) continue;
        if (exceptions < moins) {
            moins = exceptions;
            seuil = fenetre[i].first;
        }
    }
    return true;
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
    const std::size_t k = especes.aDroite.size(), n = Specimens.size();
    // Every character's known values, each species' in a run of its own (character c's
    // runs from c × k on), read in one pass over the specimens' rows: a row is contiguous,
    // where a pass per character would jump from specimen to specimen.
    std::vector<std::size_t> debut(nombreCaracteres * k + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const auto e = static_cast<std::size_t>(especes.deSpecimen[i]);
        // Only the tested character may lie past the end of a row, and it is never an entry.
        const double* ligne = Specimens[i]->caracteres.data();
        const std::size_t taille = std::min(nombreCaracteres, Specimens[i]->caracteres.size());
        for (std::size_t c = 0; c < taille; ++c) debut[c * k + e + 1] += ligne[c] != Inconnu;
    }
    // A species without a known value would have no side that the entry could state.
    std::vector<char> possible(nombreCaracteres, 1);
    for (std::size_t c = 0; c < nombreCaracteres; ++c)
        for (std::size_t e = 0; e < k; ++e)
            if (debut[c * k + e + 1] == 0) possible[c] = 0;
    for (std::size_t r = 1; r < debut.size(); ++r) debut[r] += debut[r - 1];
    std::vector<double> valeurs(debut.back());
    {
        std::vector<std::size_t> place(debut.begin(), debut.end() - 1);
        for (std::size_t i = 0; i < n; ++i) {
            const auto e = static_cast<std::size_t>(especes.deSpecimen[i]);
            const double* ligne = Specimens[i]->caracteres.data();
            const std::size_t taille = std::min(nombreCaracteres, Specimens[i]->caracteres.size());
            for (std::size_t c = 0; c < taille; ++c)
                if (ligne[c] != Inconnu) valeurs[place[c * k + e]++] = ligne[c];
        }
    }
    // Each character is then worked out on its own runs, so that a large node's characters
    // share the threads; the entries keep the order of the characters.
    const auto evaluer = [&](std::size_t c) -> std::optional<CaractereEquivalent> {
        if ((idxRef >= 0 && static_cast<std::size_t>(idxRef) == c) || !possible[c]) return std::nullopt;
        const std::size_t premier = debut[c * k];
        std::vector<double> siennes(valeurs.begin() + static_cast<std::ptrdiff_t>(premier),
                                    valeurs.begin() + static_cast<std::ptrdiff_t>(debut[(c + 1) * k]));
        std::vector<std::size_t> runs(k + 1);
        for (std::size_t e = 0; e <= k; ++e) runs[e] = debut[c * k + e] - premier;
        double seuil = 0;
        if (!Seuil(siennes, runs, especes, seuil)) return std::nullopt;

        double minG = plusGrand, maxG = -plusGrand, excG = -plusGrand;
        double minD = plusGrand, maxD = -plusGrand, excD = plusGrand;
        for (std::size_t e = 0; e < k; ++e)
            for (std::size_t i = runs[e]; i < runs[e + 1]; ++i) {
                const double v = siennes[i];
                if (!especes.aDroite[e]) {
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
        return e;
    };
    std::vector<std::optional<CaractereEquivalent>> parCaractere(nombreCaracteres);
    const std::size_t fils = commun::FilsDeCalcul();
    if (fils > 1 && n >= SpecimensPourPartager && nombreCaracteres > 1) {
        const commun::AutorisationDeFils autorisation(fils);
        oneapi::tbb::task_arena arene(static_cast<int>(fils));
        arene.execute([&] {
            oneapi::tbb::parallel_for(std::size_t{0}, nombreCaracteres,
                                      [&](std::size_t c) { parCaractere[c] = evaluer(c); });
        });
    } else {
        for (std::size_t c = 0; c < nombreCaracteres; ++c) parCaractere[c] = evaluer(c);
    }
    for (const std::optional<CaractereEquivalent>& e : parCaractere)
        if (e) resultat.push_back(*e);
    return resultat;
}

}  // namespace morvane::render
