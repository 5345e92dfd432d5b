// Equivalent characters: the other characters that separate a test node's
// specimens exactly as its own test does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/specimen.h"

namespace morvane::render {

using dataset::ListeSpecimens;

// Both outputs are overwritten: empty, or one CR LF + indent + "-> " + entry per
// qualifying character, left and right in step. Numbers use `separateur`.
// Nothing qualifies when Droite is empty (its side would have no range to show), nor,
// unless a value is NaN, when Gauche is empty.
void TrouverCaracteresEquivalentsParTexte(const ListeSpecimens& Specimens, const ListeSpecimens& Gauche,
                                          const ListeSpecimens& Droite, const std::vector<std::string>& mesures,
                                          std::int32_t idxRef, std::string& equivalentsGauche,
                                          std::string& equivalentsDroite, const std::string& indent,
                                          std::string_view separateur);

}  // namespace morvane::render
