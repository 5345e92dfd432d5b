// Cost of the key report over a built tree (the build itself not timed), on generated
// tables of 20 characters, 50 species and 5 % blank cells: it should add well under a
// second to a 100,000-specimen key.
#include <benchmark/benchmark.h>

#include "analyse/rapport.h"
#include "dataset/caracteres.h"
#include "dataset/import.h"
#include "support/table_generee.h"
#include "tree/regles_construction.h"

namespace {

using namespace morvane;

const text::Regional Francais{",", "fr"};

void Mesurer(benchmark::State& etat, tree::Methode methode) {
    essai::ParametresTable t;
    t.specimens = static_cast<int>(etat.range(0));
    t.caracteres = 20;
    t.especes = 50;
    dataset::Dataset ds;
    dataset::ImporterOctets(ds, essai::TableCSV(t), Francais);
    const auto tous = dataset::Liste(ds.specimens);
    ds.CaracteresOK = dataset::CaracteresUtilisables(tous, ds.mesures.size());
    dataset::CalculerMinEcarts(tous, ds.minecarts);

    tree::ReglesConstruction p;
    p.methode = methode;
    p.regrouperEspeces = etat.range(1) != 0;
    p.caracteresOK = ds.CaracteresOK;
    p.ecarts = ds.minecarts;
    p.nombreNoms = ds.mesures.size();
    const tree::PNoeud arbre = tree::ConstruireArbre(tous, p);
    analyse::RapportCle r;
    for (auto _ : etat) {
        r = analyse::CalculerRapport(arbre.get(), ds, p, true, Francais);
        benchmark::DoNotOptimize(analyse::TexteRapport(r, ",").size());
    }
    etat.counters["couplets"] = static_cast<double>(r.couplets.size());
    etat.counters["profondeur"] = r.profondeur;
    etat.counters["melanges"] = static_cast<double>(r.melanges.size());
}

void BM_RapportCART(benchmark::State& etat) { Mesurer(etat, tree::Methode::CART); }
void BM_RapportC45(benchmark::State& etat) { Mesurer(etat, tree::Methode::C45); }

// {specimens, grouping}
BENCHMARK(BM_RapportCART)->Args({10000, 1})->Args({100000, 1})->Args({100000, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapportC45)->Args({100000, 1})->Args({100000, 0})->Unit(benchmark::kMillisecond);

}  // namespace
