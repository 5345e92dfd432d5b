// The indented tree listing ("Arbre" output format).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/specimen.h"
#include "render/couplets.h"
#include "render/equivalents.h"
#include "tree/noeud.h"

namespace morvane::render {

// UTF-8 text with CR LF line breaks; "[nil]" + CR LF for a null tree.
std::string ArbreToString(const tree::TNoeud* Noeud, const dataset::ListeSpecimens& Specimens,
                          const std::vector<std::string>& mesures, bool caracteresEquivalents,
                          std::int32_t Profondeur, std::string_view separateur,
                          RechercheEquivalents recherche = CaracteresEquivalents,
                          ParallelismeCouplets parallelisme = {});

// The listing of a tree built by `regles`, whose couplets are CoupletsDeLaCle(…, regles,
// …): in a tolerant key, "-> nom0 1–1,9" with the exceptional extremes as the key prints them.
std::string ArbreToString(const tree::TNoeud* Noeud, const dataset::ListeSpecimens& Specimens,
                          const std::vector<std::string>& mesures, bool caracteresEquivalents,
                          std::int32_t Profondeur, std::string_view separateur, const tree::ReglesConstruction& regles,
                          ParallelismeCouplets parallelisme = {});

}  // namespace morvane::render
