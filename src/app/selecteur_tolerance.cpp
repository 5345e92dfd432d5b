/*
 * Ties the entries of the tolerance list to the generation options by position alone, so the list
 * and the function that applies a selection must keep the same order.
 */
#include "app/selecteur_tolerance.h"

#include "commun/erreurs.h"

namespace morvane::app {

std::vector<std::string> ItemsTolerance(std::string_view separateur) {
    std::vector<std::string> items;
    for (const double t : analyse::TolerancesEssayees)
        items.push_back(analyse::TexteTolerance(t, separateur) + (t == 0 ? " (clé exacte)" : ""));
    // Added last: its position must equal ItemToleranceAutomatique, and those before it index
    // TolerancesEssayees.
    items.emplace_back(TexteToleranceAutomatique);
    return items;
}

void AppliquerItemTolerance(OptionsGeneration& options, int item) {
    if (item < 0 || item > ItemToleranceAutomatique) throw ErreurHorsLimites();
    options.toleranceAutomatique = item == ItemToleranceAutomatique;
    // The automatic choice starts from the exact key's rules and replaces their tolerance.
    options.regles.tolerance = options.toleranceAutomatique ? 0 : analyse::TolerancesEssayees[item];
}

}  // namespace morvane::app
