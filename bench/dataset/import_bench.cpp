// Import speed on generated tables (100,000 specimens × 40 characters and smaller).
#include <benchmark/benchmark.h>

#include "app/commande_import.h"
#include "support/table_generee.h"

namespace {

using namespace morvane;

// Makes the CSV text once per case, outside the timed loop, then times its import from memory into
// a fresh Dataset at each iteration, so that no run starts with the specimens of the one before.
void BM_Import(benchmark::State& etat) {
    essai::ParametresTable p;
    p.specimens = static_cast<int>(etat.range(0));
    p.caracteres = static_cast<int>(etat.range(1));
    p.especes = 50;
    const std::string csv = essai::TableCSV(p);
    const text::Regional fr{",", "fr"};
    for (auto _ : etat) {
        dataset::Dataset ds;
        app::ImporterOctets(ds, csv, fr);
        benchmark::DoNotOptimize(ds.minecarts.data());
    }
    // The total over all iterations: 3 runs over 4 MB count as 12 MB.
    etat.SetBytesProcessed(static_cast<int64_t>(etat.iterations()) * static_cast<int64_t>(csv.size()));
    etat.counters["octets"] = static_cast<double>(csv.size());
}
BENCHMARK(BM_Import)->Args({10'000, 40})->Args({100'000, 40})->Unit(benchmark::kMillisecond);

}  // namespace
