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

// The key of a tree built by `regles`, whose couplets are CoupletsDeLaCle(…, regles, …).
// In a tolerant key a lead prints its range as floras print it: "k: nom 1–1,9 → …", with
// the exceptional extreme in parentheses ("3–4,8(–5,1)", "(4,5–)4,9–6,9").
std::string ArbreToCleBotanique(const tree::TNoeud* Noeud, const dataset::ListeSpecimens& Specimens,
                                const std::vector<std::string>& mesures, bool caracteresEquivalents,
                                std::string_view separateur, const tree::ReglesConstruction& regles,
                                ParallelismeCouplets parallelisme = {});

}  // namespace morvane::render
