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
// A side without specimens has no range to show: then nothing qualifies.
void TrouverCaracteresEquivalentsParTexte(const ListeSpecimens& Specimens, const ListeSpecimens& Gauche,
                                          const ListeSpecimens& Droite, const std::vector<std::string>& mesures,
                                          std::int32_t idxRef, std::string& equivalentsGauche,
                                          std::string& equivalentsDroite, const std::string& indent,
                                          std::string_view separateur);

}  // namespace morvane::render
