// What the tree benchmarks share: a generated table as the import command leaves it, and
// the wall time of a build with its tree's size.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/commande_import.h"
#include "support/table_generee.h"
#include "tree/noeud.h"

namespace morvane::banc {

inline dataset::Dataset Importer(const essai::ParametresTable& p) {
    dataset::Dataset ds;
    app::ImporterOctets(ds, essai::TableCSV(p), text::Regional{",", "fr"});
    return ds;
}

struct Mesure {
    double secondes = 0;
    std::size_t noeuds = 0;
};

inline std::size_t Noeuds(const tree::TNoeud* racine) {
    std::size_t n = 0;
    std::vector<const tree::TNoeud*> pile{racine};
    while (!pile.empty()) {
        const tree::TNoeud* x = pile.back();
        pile.pop_back();
        ++n;
        if (!x->IsFeuille) {
            pile.push_back(x->Gauche.get());
            pile.push_back(x->Droite.get());
        }
    }
    return n;
}

// The best of `fois` builds: on a shared machine the others only add what other programs took.
inline Mesure Chronometrer(const std::function<tree::PNoeud()>& construire, int fois = 1) {
    Mesure m;
    for (int i = 0; i < fois; ++i) {
        const auto debut = std::chrono::steady_clock::now();
        const tree::PNoeud arbre = construire();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
        if (i == 0 || s < m.secondes) m.secondes = s;
        m.noeuds = Noeuds(arbre.get());
    }
    return m;
}

}  // namespace morvane::banc
