// Cross-validation of a large table (100,000 specimens × 40 characters, 10 folds) and
// batch identification with a key of that size, both methods, species kept together or not.
#include <benchmark/benchmark.h>

#include "analyse/lot.h"
#include "app/cle_generee.h"
#include "app/commande_import.h"
#include "app/identification.h"
#include "support/table_generee.h"

namespace {

using namespace morvane;

// The dataset right after the import command.
const dataset::Dataset& Table() {
    static const dataset::Dataset ds = [] {
        essai::ParametresTable p;
        p.specimens = 100'000;
        p.caracteres = 40;
        p.especes = 50;
        dataset::Dataset ds;
        app::ImporterOctets(ds, essai::TableCSV(p), text::Regional{",", "fr"});
        return ds;
    }();
    return ds;
}

app::OptionsGeneration Options(const benchmark::State& etat) {
    app::OptionsGeneration o;
    o.regles.methode = etat.range(0) == 0 ? tree::Methode::CART : tree::Methode::C45;
    o.regles.regrouperEspeces = etat.range(1) != 0;
    return o;
}

// The ten folds on every core of the machine, as `morvane-cli validate` runs them.
void BM_Valider(benchmark::State& etat) {
    const dataset::Dataset& ds = Table();
    const app::OptionsGeneration o = Options(etat);
    analyse::ResultatValidation r;
    for (auto _ : etat) r = app::Valider(ds, o, {});
    etat.counters["exactitude"] = r.exactitude();
    etat.counters["arretes"] = static_cast<double>(r.total.arretes);
}

// The key of the whole table made ready (couplets, equivalents, species ranges), then
// the table identified with it, as `morvane-cli identify` does.
void BM_IdentifierLot(benchmark::State& etat) {
    const dataset::Dataset& ds = Table();
    const auto cle = app::ConstruireCle(ds, Options(etat));
    for (auto _ : etat) {
        const analyse::CleIdentification prete = analyse::PreparerCle(cle->arbre.get(), cle->specimens, ds.mesures);
        const analyse::ResultatLot r = analyse::IdentifierLot(prete, ds.specimens);
        benchmark::DoNotOptimize(r.identifies);
    }
}

// Method (0 CART, 1 C4.5), species kept together (1) or not (0).
void Cas(benchmark::internal::Benchmark* b) {
    for (const int methode : {0, 1})
        for (const int regrouper : {1, 0}) b->Args({methode, regrouper});
    b->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
}

BENCHMARK(BM_Valider)->Apply(Cas);
BENCHMARK(BM_IdentifierLot)->Apply(Cas);

}  // namespace
