// The equivalents search as first written, kept literal so that the fast one can be
// checked against it, alone and inside the product's renderers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/specimen.h"
#include "render/equivalents.h"

namespace morvane::reference {

using dataset::ListeSpecimens;

// Tries every specimen's value as a threshold, each try partitioning all of Specimens.
// The same contract as render::CaracteresEquivalents, so that it fits the renderers.
std::vector<render::CaractereEquivalent> CaracteresEquivalents(const ListeSpecimens& Specimens,
                                                               const ListeSpecimens& Gauche,
                                                               const ListeSpecimens& Droite,
                                                               std::size_t nombreCaracteres, std::int32_t idxRef);

// The search above, written out as the two texts.
void TrouverCaracteresEquivalentsParTexte(const ListeSpecimens& Specimens, const ListeSpecimens& Gauche,
                                          const ListeSpecimens& Droite, const std::vector<std::string>& mesures,
                                          std::int32_t idxRef, std::string& equivalentsGauche,
                                          std::string& equivalentsDroite, const std::string& indent,
                                          std::string_view separateur);

}  // namespace morvane::reference
