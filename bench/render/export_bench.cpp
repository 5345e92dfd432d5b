// The exports of wide and deep trees: a tree of 5000 leaves must render to SVG in well
// under 2 s, couplets included; HTML and DOT alongside, and a chain of 1000 couplets.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>

#include "render/arbre_dot.h"
#include "render/exemples.h"
#include "render/arbre_svg.h"
#include "render/cle_html.h"
#include "render/couplets.h"
#include "tree/noeud.h"

namespace {

using namespace morvane;
using dataset::TSpecimen;
using tree::PNoeud;

constexpr int Caracteres = 20;


struct Jeu {
    dataset::TableSpecimens table;
    std::vector<std::string> mesures;
    PNoeud arbre;
};

// Specimen j has character 0 equal to j and random other values; each test node halves
// its range of j (testing character 0), down to one leaf, that is one species, per
// specimen: `feuilles` leaves, `feuilles` - 1 couplets.
std::unique_ptr<Jeu> Large(int feuilles) {
    auto jeu = std::make_unique<Jeu>();
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> valeur(0, 100);
    for (int c = 0; c < Caracteres; ++c) jeu->mesures.push_back("Caractère mesuré numéro " + std::to_string(c));
    for (int j = 0; j < feuilles; ++j) {
        std::vector<double> valeurs{double(j)};
        for (int c = 1; c < Caracteres; ++c) valeurs.push_back(std::round(valeur(gen) * 10) / 10);
        jeu->table.Ajouter("Genus species" + std::to_string(j), valeurs, j + 2);
    }
    jeu->arbre = render::essai::ArbreEquilibre(0, feuilles - 1, [](int j) { return "Genus species" + std::to_string(j); });
    return jeu;
}

std::unique_ptr<Jeu> Chaine(int couplets) {
    auto jeu = std::make_unique<Jeu>();
    jeu->mesures = {"Longueur", "Largeur"};
    jeu->table = render::essai::TableChaine(couplets);
    jeu->arbre = render::essai::ArbreChaine(couplets);
    return jeu;
}

enum Format { Svg, Html, Dot };

// From the tree to the file's text: the couplet walk, then the writer.
void Exporter(benchmark::State& state, const std::unique_ptr<Jeu>& jeu) {
    const auto format = static_cast<Format>(state.range(1));
    const bool equivalents = state.range(2) != 0;
    const dataset::ListeSpecimens specimens = dataset::Liste(jeu->table);
    const render::EnTeteExport entete{"banc.csv", "CART", {}, std::vector<double>(jeu->mesures.size(), 1),
                                      std::chrono::year_month_day{}};
    std::size_t octets = 0;
    for (auto _ : state) {
        const auto couplets = render::CoupletsDeLaCle(jeu->arbre.get(), specimens, jeu->mesures, equivalents);
        const render::CleAExporter cle{jeu->arbre.get(), couplets, jeu->mesures, ","};
        const std::string texte = format == Svg    ? render::ArbreSvg(cle)
                                  : format == Html ? render::CleHtml(cle, entete, false)
                                                   : render::ArbreDot(cle);
        octets = texte.size();
        benchmark::DoNotOptimize(texte.data());
    }
    state.counters["octets"] = static_cast<double>(octets);
}

// Built once, outside the timed loops.
void BM_ExportLarge(benchmark::State& state) {
    static const std::unique_ptr<Jeu> jeu = Large(static_cast<int>(state.range(0)));
    Exporter(state, jeu);
}
void BM_ExportChaine(benchmark::State& state) {
    static const std::unique_ptr<Jeu> jeu = Chaine(static_cast<int>(state.range(0)));
    Exporter(state, jeu);
}

// Arguments: leaves or couplets, format (0 SVG, 1 HTML, 2 DOT), equivalents (0, 1).
BENCHMARK(BM_ExportLarge)
    ->ArgsProduct({{5000}, {Svg, Html, Dot}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportChaine)->ArgsProduct({{1000}, {Svg, Html, Dot}, {1}})->Unit(benchmark::kMillisecond);

}  // namespace
