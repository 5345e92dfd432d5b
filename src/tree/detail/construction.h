// The fast split search and recursive builder that CART and C4.5 share; each keeps
// its own criterion, list of characters and starting score.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dataset/specimen.h"
#include "tree/noeud.h"

namespace morvane::tree::detail {

enum class Critere { Gini, RatioDeGain };

struct Options {
    Critere critere = Critere::Gini;
    bool regrouperEspeces = false;
    // CART: the caller's characters, the same at every node. Null for C4.5, which
    // works them out per node, bounded by nombreNoms.
    const std::vector<std::int32_t>* caracteres = nullptr;
    std::size_t nombreNoms = 0;
    const std::vector<double>* ecarts = nullptr;
};

// A test (character, threshold); IndexCaractere -1 and Seuil 0 when none is admissible.
struct SplitCandidate {
    std::int32_t IndexCaractere = -1;
    double Seuil = 0;
};

// A new tree for the list, the same as the literal builders give, node for node.
PNoeud Construire(const dataset::ListeSpecimens& Specimens, std::int32_t ProfMax, const Options& options);

// The literal split search's answer for the whole list as one node. On an error the
// two outputs hold the best found before it, as the literal search leaves them.
void ChercherSplit(const dataset::ListeSpecimens& Specimens, const std::vector<std::int32_t>& caracteres,
                   const Options& options, std::int32_t& IndexCaractere, double& Seuil);

}  // namespace morvane::tree::detail
