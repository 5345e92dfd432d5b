// The window's tolerance selector: its items, and what each of them asks of a generation.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "analyse/choix_tolerance.h"
#include "app/generation.h"

namespace morvane::app {

// The selector offers every tolerance that the automatic choice tries, then that choice.
inline constexpr int ItemToleranceAutomatique = static_cast<int>(std::size(analyse::TolerancesEssayees));
inline constexpr const char* TexteToleranceAutomatique = "Automatique";

// "0 % (clé exacte)", "1 %", "2,5 %", … "25 %", "Automatique", with the separator given.
std::vector<std::string> ItemsTolerance(std::string_view separateur);

// Gives the options the tolerance of the item, or the automatic choice for the last item.
// An item outside the list throws ErreurHorsLimites.
void AppliquerItemTolerance(OptionsGeneration& options, int item);

}  // namespace morvane::app
