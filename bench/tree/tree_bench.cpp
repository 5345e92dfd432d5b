// Build times of the CART and C4.5 builders on generated tables (20 characters, 50 species).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "app/commande_import.h"
#include "support/table_generee.h"
#include "tree/c45.h"
#include "tree/cart.h"

namespace {

using namespace morvane;

// The dataset right after the import command: specimens, usable characters, gaps.
dataset::Dataset TableImportee(int specimens) {
    essai::ParametresTable p;
    p.specimens = specimens;
    p.caracteres = 20;
    p.especes = 50;
    dataset::Dataset ds;
    app::ImporterOctets(ds, essai::TableCSV(p), text::Regional{",", "fr"});
    return ds;
}

void Compter(const tree::TNoeud* n, int profondeur, int& noeuds, int& profondeurMax) {
    ++noeuds;
    profondeurMax = std::max(profondeurMax, profondeur);
    if (n->IsFeuille) return;
    Compter(n->Gauche.get(), profondeur + 1, noeuds, profondeurMax);
    Compter(n->Droite.get(), profondeur + 1, noeuds, profondeurMax);
}

template <class Construire>
void Mesurer(benchmark::State& etat, Construire construire) {
    const dataset::Dataset ds = TableImportee(static_cast<int>(etat.range(0)));
    const auto tous = dataset::Liste(ds.specimens);
    int noeuds = 0, profondeur = 0;
    for (auto _ : etat) {
        tree::PNoeud racine = construire(ds, tous);
        benchmark::DoNotOptimize(racine.get());
        etat.PauseTiming();
        noeuds = profondeur = 0;
        Compter(racine.get(), 0, noeuds, profondeur);
        racine.reset();
        etat.ResumeTiming();
    }
    etat.counters["noeuds"] = noeuds;
    etat.counters["profondeur"] = profondeur;
}

// As the program runs them: depth budget 1000, species kept together.
void BM_CART(benchmark::State& etat) {
    Mesurer(etat, [](const dataset::Dataset& ds, const dataset::ListeSpecimens& l) {
        return tree::ConstruireArbreCART(l, 1000, true, ds.CaracteresOK, ds.minecarts);
    });
}

void BM_C45(benchmark::State& etat) {
    Mesurer(etat, [](const dataset::Dataset& ds, const dataset::ListeSpecimens& l) {
        return tree::ConstruireArbreC45(l, 1000, true, ds.minecarts, ds.mesures.size());
    });
}

// Each character is sorted once per build, then a node costs one sweep per character:
// the tables grow tenfold up to a herbarium's size; the largest is measured three times.
BENCHMARK(BM_CART)->Arg(1'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CART)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CART)->Arg(100'000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_C45)->Arg(1'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_C45)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_C45)->Arg(100'000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
