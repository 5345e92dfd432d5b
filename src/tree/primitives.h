// The split primitives shared by the builders, the split searches and the renderers.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dataset/specimen.h"

namespace morvane::tree {

using dataset::ListeSpecimens;

// True when one value of the list is not -1.
bool HasCaractereConnu(std::span<const double> L);

// Appends each specimen, in order, to Inconnus (value -1), Gauche (value <= Seuil)
// or Droite. Throws ErreurHorsLimites when a specimen has no value at IndexCaract.
void SplitSpecimens(const ListeSpecimens& Specimens, std::int32_t IndexCaract, double Seuil,
                    ListeSpecimens& Gauche, ListeSpecimens& Droite, ListeSpecimens& Inconnus);

// The most frequent label; ties go to the first in the species-count map's walk.
std::string EspeceMajoritaire(const ListeSpecimens& Specimens);

// True when no label (compared exactly) occurs on both sides.
bool IsSplitRespectantLesEspeces(const ListeSpecimens& Gauche, const ListeSpecimens& Droite);

// The smallest / largest known value at idx, or -1 when there is none.
double BorneMin(const ListeSpecimens& Specs, std::int32_t idx);
double BorneMax(const ListeSpecimens& Specs, std::int32_t idx);

}  // namespace morvane::tree
