// Both renderers with equivalent characters, over generated tables and a balanced tree.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

#include "dataset/import.h"
#include "render/cle.h"
#include "render/equivalents.h"
#include "render/listing.h"
#include "support/table_generee.h"
#include "tree/primitives.h"
#include "tree/regles_construction.h"

namespace {

using morvane::dataset::ListeSpecimens;
using morvane::tree::PNoeud;
using morvane::tree::TNoeud;

constexpr int Caracteres = 20;

// Stands in for a builder: each level tests its own character at the median of the
// known values, down to small or single-species lists. Unknown values are left out,
// as the renderers leave them out.
PNoeud ConstruireArbreMedian(const ListeSpecimens& specimens, int profondeur) {
    auto n = std::make_unique<TNoeud>();
    const auto feuille = [&] {
        n->IsFeuille = true;
        n->Espece = morvane::tree::EspeceMajoritaire(specimens);
        return std::move(n);
    };
    const bool uneEspece = std::all_of(specimens.begin(), specimens.end(),
                                       [&](const auto* s) { return s->espece == specimens.front()->espece; });
    if (specimens.size() <= 5 || uneEspece) return feuille();

    const std::int32_t c = (profondeur * 7) % Caracteres;
    std::vector<double> valeurs;
    for (const auto* s : specimens)
        if (s->caracteres[static_cast<std::size_t>(c)] != morvane::dataset::Inconnu)
            valeurs.push_back(s->caracteres[static_cast<std::size_t>(c)]);
    if (valeurs.empty()) return feuille();
    std::nth_element(valeurs.begin(), valeurs.begin() + static_cast<long>((valeurs.size() - 1) / 2), valeurs.end());
    const double seuil = valeurs[(valeurs.size() - 1) / 2];

    ListeSpecimens gauche, droite, inconnus;
    morvane::tree::SplitSpecimens(specimens, c, seuil, gauche, droite, inconnus);
    if (gauche.empty() || droite.empty()) return feuille();
    n->IndexCaractere = c;
    n->Seuil = seuil;
    n->Gauche = ConstruireArbreMedian(gauche, profondeur + 1);
    n->Droite = ConstruireArbreMedian(droite, profondeur + 1);
    return n;
}

int CompterTests(const TNoeud* n) {
    return n == nullptr || n->IsFeuille ? 0 : 1 + CompterTests(n->Gauche.get()) + CompterTests(n->Droite.get());
}

struct Jeu {
    morvane::dataset::Dataset ds;
    ListeSpecimens specimens;
    PNoeud arbre;
};

// One table and tree per size, built once outside the timed loops.
const Jeu& JeuDe(int nombreSpecimens) {
    static std::map<int, std::unique_ptr<Jeu>> jeux;
    auto& jeu = jeux[nombreSpecimens];
    if (!jeu) {
        jeu = std::make_unique<Jeu>();
        morvane::essai::ParametresTable p;
        p.specimens = nombreSpecimens;
        p.caracteres = Caracteres;
        p.especes = 50;
        morvane::dataset::ImporterOctets(jeu->ds, morvane::essai::TableCSV(p), morvane::text::Regional{",", "fr"});
        jeu->specimens = morvane::dataset::Liste(jeu->ds.specimens);
        jeu->arbre = ConstruireArbreMedian(jeu->specimens, 0);
    }
    return *jeu;
}

template <class Rendre>
void Mesurer(benchmark::State& state, Rendre rendre) {
    const Jeu& jeu = JeuDe(static_cast<int>(state.range(0)));
    const bool equivalents = state.range(1) != 0;
    std::size_t taille = 0;
    for (auto _ : state) {
        const std::string texte = rendre(jeu, equivalents);
        taille = texte.size();
        benchmark::DoNotOptimize(texte.data());
    }
    state.counters["tests"] = CompterTests(jeu.arbre.get());
    state.counters["octets"] = static_cast<double>(taille);
}

void BM_ArbreToString(benchmark::State& state) {
    Mesurer(state, [](const Jeu& jeu, bool equivalents) {
        return morvane::render::ArbreToString(jeu.arbre.get(), jeu.specimens, jeu.ds.mesures, equivalents, 0, ",");
    });
}

void BM_ArbreToCleBotanique(benchmark::State& state) {
    Mesurer(state, [](const Jeu& jeu, bool equivalents) {
        return morvane::render::ArbreToCleBotanique(jeu.arbre.get(), jeu.specimens, jeu.ds.mesures, equivalents, ",");
    });
}

// The same tree read as a tolerant key's (10 %): each node's specimens follow their
// species, and the equivalents are searched within the tolerance, one sort per character.
void BM_ArbreToCleBotaniqueTolerante(benchmark::State& state) {
    Mesurer(state, [](const Jeu& jeu, bool equivalents) {
        morvane::tree::ReglesConstruction regles;
        regles.tolerance = 0.1;
        return morvane::render::ArbreToCleBotanique(jeu.arbre.get(), jeu.specimens, jeu.ds.mesures, equivalents, ",",
                                                    regles);
    });
}

// The search for equivalents alone, at the root: the whole table and its first split.
void BM_EquivalentsRacine(benchmark::State& state) {
    const Jeu& jeu = JeuDe(static_cast<int>(state.range(0)));
    const TNoeud& racine = *jeu.arbre;
    ListeSpecimens gauche, droite, inconnus;
    morvane::tree::SplitSpecimens(jeu.specimens, racine.IndexCaractere, racine.Seuil, gauche, droite, inconnus);
    std::string g, d;
    for (auto _ : state) {
        morvane::render::TrouverCaracteresEquivalentsParTexte(jeu.specimens, gauche, droite, jeu.ds.mesures,
                                                              racine.IndexCaractere, g, d, "", ",");
        benchmark::DoNotOptimize(g.data());
    }
    state.counters["lignes"] = static_cast<double>(std::count(g.begin(), g.end(), '\n'));
}

// Sizes: specimens, then equivalents off (0) or on (1); 20 characters and 50 species.
void Tailles(benchmark::internal::Benchmark* b) {
    for (const int n : {1000, 10000, 100000})
        for (const int equivalents : {0, 1}) b->Args({n, equivalents});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ArbreToString)->Apply(Tailles);
BENCHMARK(BM_ArbreToCleBotanique)->Apply(Tailles);
BENCHMARK(BM_ArbreToCleBotaniqueTolerante)->Apply(Tailles);
BENCHMARK(BM_EquivalentsRacine)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
