// The thresholds dialog with many characters: showing it (the rows laid out, those in view
// built) and saving (every row read back), offscreen. Both should grow in step with the characters.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>
#include <vector>

#include "dataset/dataset.h"
#include "ui/boites_de_dialogue.h"
#include "ui/form2.h"

namespace {

using namespace morvane;

struct Boites : ui::BoitesDeDialogue {
    void Message(const std::string&) override {}
    void RapportErreur(const std::string&) override {}
    std::optional<std::string> FichierAOuvrir(const std::string&) override { return std::nullopt; }
    std::optional<std::string> FichierAEnregistrer(const std::string&) override { return std::nullopt; }
    void OuvrirDocument(const std::string&) override {}
    std::optional<ui::ChoixExport> FichierAExporter(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    bool Question(const std::string&) override { return false; }
    bool ChoisirImprimante(QPrinter&) override { return false; }
};

void BM_OuvrirEtEnregistrer(benchmark::State& etat) {
    const auto n = static_cast<std::size_t>(etat.range(0));
    dataset::Dataset ds;
    for (std::size_t i = 0; i < n; ++i) ds.mesures.push_back("Caractère " + std::to_string(i));
    ds.minecarts.assign(n, 0.1);
    Boites boites;
    ui::TForm2 form(ds, boites, ",");
    for (auto _ : etat) {
        form.show();  // builds the rows
        // The event loop runs before the user clicks: what showing posted is done (a few
        // rounds, as handling events posts more), so closing finds no events to remove.
        for (int tour = 0; tour < 3; ++tour) QCoreApplication::processEvents();
        form.Button1Click();  // stores every row, closes, destroys the rows
    }
    etat.SetComplexityN(static_cast<benchmark::IterationCount>(n));
}
BENCHMARK(BM_OuvrirEtEnregistrer)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
