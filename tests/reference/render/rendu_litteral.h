// The key renderers as first written, kept literal so the fast ones can be checked against them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/specimen.h"
#include "tree/noeud.h"

namespace morvane::reference {

using dataset::ListeSpecimens;

// Tries every specimen's value as a threshold, each try partitioning all of Specimens.
void TrouverCaracteresEquivalentsParTexte(const ListeSpecimens& Specimens, const ListeSpecimens& Gauche,
                                          const ListeSpecimens& Droite, const std::vector<std::string>& mesures,
                                          std::int32_t idxRef, std::string& equivalentsGauche,
                                          std::string& equivalentsDroite, const std::string& indent,
                                          std::string_view separateur);

// Both call the literal search above when caracteresEquivalents is true.
std::string ArbreToString(const tree::TNoeud* Noeud, const ListeSpecimens& Specimens,
                          const std::vector<std::string>& mesures, bool caracteresEquivalents, std::int32_t Profondeur,
                          std::string_view separateur);

std::string ArbreToCleBotanique(const tree::TNoeud* Noeud, const ListeSpecimens& Specimens,
                                const std::vector<std::string>& mesures, bool caracteresEquivalents,
                                std::string_view separateur);

}  // namespace morvane::reference
