// C4.5 induction: splits chosen by gain ratio, usable characters worked out per node.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tree/construction.h"
#include "tree/noeud.h"
#include "tree/primitives.h"

namespace morvane::tree {

// Entropy in bits of the species labels, terms in the species-count map's walk order.
double Entropie(const ListeSpecimens& Specimens);

// Entropie(S) - |S1|/|S| * Entropie(S1) - |S2|/|S| * Entropie(S2).
double GainInformation(const ListeSpecimens& S, const ListeSpecimens& S1, const ListeSpecimens& S2);

// GainInformation divided by the split information of |S1|/|S| and |S2|/|S| (0 when that is 0).
double GainRatio(const ListeSpecimens& S, const ListeSpecimens& S1, const ListeSpecimens& S2);

// The first admissible (character, threshold) of highest gain ratio, or
// IndexCaractere = -1 and MeilleurSeuil = 0 when none is admissible.
void MeilleurSplitC45(const ListeSpecimens& Specimens, const std::vector<std::int32_t>& CaracteresOK,
                      bool ForcerEspecesGroupees, std::int32_t& IndexCaractere, double& MeilleurSeuil,
                      const std::vector<double>& MinEcarts);

// A new tree for the list; the caller owns it. nombreNoms (the count of character
// names) bounds the characters tried at each node. The options change neither the tree
// nor the error a build ends with.
PNoeud ConstruireArbreC45(const ListeSpecimens& Specimens, std::int32_t ProfMax, bool ForcerEspecesGroupees,
                          const std::vector<double>& minecarts, std::size_t nombreNoms,
                          const OptionsConstruction& options = {});

}  // namespace morvane::tree
