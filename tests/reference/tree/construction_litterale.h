// The CART and C4.5 builders as first written, kept literal so the fast ones can be checked against them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tree/noeud.h"
#include "tree/primitives.h"

namespace morvane::reference {

using dataset::ListeSpecimens;
using tree::PNoeud;

// CART: every threshold of every character re-partitions the whole node.
double Gini(const ListeSpecimens& Specimens);
void MeilleurSplit(const ListeSpecimens& Specimens, std::int32_t& IndexCaractere, double& MeilleurSeuil,
                   bool regrouperEspeces, const std::vector<std::int32_t>& caracteresOK,
                   const std::vector<double>& MinEcarts);
PNoeud ConstruireArbreCART(const ListeSpecimens& Specimens, std::int32_t ProfMax, bool regrouperEspeces,
                           const std::vector<std::int32_t>& caracteresok, const std::vector<double>& minecarts);

// C4.5: the same, scored by gain ratio, usable characters worked out per node.
double Entropie(const ListeSpecimens& Specimens);
double GainInformation(const ListeSpecimens& S, const ListeSpecimens& S1, const ListeSpecimens& S2);
double GainRatio(const ListeSpecimens& S, const ListeSpecimens& S1, const ListeSpecimens& S2);
void MeilleurSplitC45(const ListeSpecimens& Specimens, const std::vector<std::int32_t>& CaracteresOK,
                      bool ForcerEspecesGroupees, std::int32_t& IndexCaractere, double& MeilleurSeuil,
                      const std::vector<double>& MinEcarts);
PNoeud ConstruireArbreC45(const ListeSpecimens& Specimens, std::int32_t ProfMax, bool ForcerEspecesGroupees,
                          const std::vector<double>& minecarts, std::size_t nombreNoms);

}  // namespace morvane::reference
