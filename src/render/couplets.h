// The couplets of the botanical key as data, for what walks the key instead of printing it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dataset/specimen.h"
#include "render/equivalents.h"
#include "tree/noeud.h"

namespace morvane::render {

struct Couplet {
    const tree::TNoeud* noeud = nullptr;
    std::int32_t caractere = 0;
    double seuil = 0;
    // The ranges the key prints: smallest and largest known value of each side's
    // specimens, -1 for a side left without any (its specimens dropped above).
    double minGauche = -1, maxGauche = -1, minDroite = -1, maxDroite = -1;
    std::vector<CaractereEquivalent> equivalents;  // only when asked for
    // Where each lead goes: the position of the next couplet in the list, or -1 when
    // the child is a leaf (or missing).
    std::int32_t suivantGauche = -1, suivantDroite = -1;
};

// The couplets in key order: couplet k is entry k - 1 (pre-order, left first). Each
// node's specimens are partitioned as the key does, those unknown on its character
// passed to neither side. Errors as ArbreToCleBotanique raises them.
std::vector<Couplet> CoupletsDeLaCle(const tree::TNoeud* Noeud, const dataset::ListeSpecimens& Specimens,
                                     const std::vector<std::string>& mesures, bool caracteresEquivalents,
                                     RechercheEquivalents recherche = CaracteresEquivalents);

}  // namespace morvane::render
