// The numbered dichotomous key ("Botanique" output format).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dataset/specimen.h"
#include "render/couplets.h"
#include "render/equivalents.h"
#include "tree/noeud.h"

namespace morvane::render {

// UTF-8 text, every line followed by CR LF; empty for a tree without a test node.
std::string ArbreToCleBotanique(const tree::TNoeud* Noeud, const dataset::ListeSpecimens& Specimens,
                                const std::vector<std::string>& mesures, bool caracteresEquivalents,
                                std::string_view separateur, RechercheEquivalents recherche = CaracteresEquivalents,
                                ParallelismeCouplets parallelisme = {});

}  // namespace morvane::render
