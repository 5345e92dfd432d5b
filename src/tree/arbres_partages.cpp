// The trees of several rules over one list: the exact ones built one by one, the tolerant
// ones that differ only in their tolerance and gap factor in one shared build.
#include <algorithm>
#include <cstddef>

#include "commun/erreurs.h"
#include "tree/regles_construction.h"
#include "tree/tolerance.h"

namespace morvane::tree {

namespace {

// Whether two tolerant rules differ at most in their tolerance and gap factor, so that one
// build serves both. The grouping of species does not matter to a tolerant key.
bool MemesReglesHorsTolerance(const ReglesConstruction& a, const ReglesConstruction& b) {
    return a.methode == b.methode && a.profondeurMaximale == b.profondeurMaximale && a.ecarts == b.ecarts &&
           a.caracteresOK == b.caracteresOK && a.nombreNoms == b.nombreNoms;
}

}  // namespace

std::vector<PNoeud> ConstruireArbres(const dataset::ListeSpecimens& specimens,
                                     const std::vector<ReglesConstruction>& variantes,
                                     const OptionsConstruction& options) {
    OptionsConstruction sansProgression = options;
    sansProgression.progression = nullptr;
    const auto optionsDe = [&](std::size_t k) -> const OptionsConstruction& {
        return k == 0 ? options : sansProgression;
    };
    // The builds one after the other meet the error that ConstruireArbre meets first.
    const auto unParUn = [&] {
        std::vector<PNoeud> arbres;
        for (std::size_t k = 0; k < variantes.size(); ++k)
            arbres.push_back(ConstruireArbre(specimens, variantes[k], optionsDe(k)));
        return arbres;
    };
    for (const ReglesConstruction& r : variantes)
        if (!(r.tolerance >= 0 && r.tolerance < ToleranceMaximale)) return unParUn();
    try {
        std::vector<PNoeud> arbres(variantes.size());
        std::vector<std::vector<std::size_t>> classes;  // the tolerant variants that share a build
        for (std::size_t k = 0; k < variantes.size(); ++k) {
            if (variantes[k].tolerance == 0) {
                arbres[k] = ConstruireArbre(specimens, variantes[k], optionsDe(k));
                continue;
            }
            const auto it = std::ranges::find_if(classes, [&](const std::vector<std::size_t>& c) {
                return MemesReglesHorsTolerance(variantes[c.front()], variantes[k]);
            });
            if (it == classes.end())
                classes.push_back({k});
            else
                it->push_back(k);
        }
        for (const std::vector<std::size_t>& classe : classes) {
            std::vector<const ReglesConstruction*> regles;
            for (const std::size_t k : classe) regles.push_back(&variantes[k]);
            std::vector<PNoeud> construits = ConstruireArbresTolerants(specimens, regles, optionsDe(classe.front()));
            for (std::size_t j = 0; j < classe.size(); ++j) arbres[classe[j]] = std::move(construits[j]);
        }
        return arbres;
    } catch (const Erreur&) {
        // A shared build stops at the first error of any of its variants, which need not be
        // the error that the builds one by one meet first.
        unParUn();
        throw;
    }
}

}  // namespace morvane::tree
