// The tidy tree layout: what a reader of the picture relies on, checked on random trees.
#include "render/disposition_arbre.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "support/pile.h"

namespace morvane::render {
namespace {

constexpr double Ecart = 10;
constexpr double Eps = 1e-6;

struct Arbre {
    std::vector<NoeudAPlacer> noeuds;
    std::vector<std::int32_t> profondeur;
};

std::int32_t Ajouter(Arbre& a, double largeur, std::int32_t profondeur) {
    a.noeuds.push_back({{}, largeur});
    a.profondeur.push_back(profondeur);
    return static_cast<std::int32_t>(a.noeuds.size()) - 1;
}

// A random binary tree of n nodes (every inner node has two children, as in a key, or
// one, as a node with a missing child), widths from 20 to 300.
Arbre Aleatoire(std::uint32_t graine, int n) {
    std::mt19937 gen(graine);
    std::uniform_real_distribution<double> largeur(20, 300);
    Arbre a;
    Ajouter(a, largeur(gen), 0);
    std::vector<std::int32_t> feuilles{0};
    while (static_cast<int>(a.noeuds.size()) < n) {
        std::uniform_int_distribution<std::size_t> choix(0, feuilles.size() - 1);
        const std::size_t i = choix(gen);
        const std::int32_t p = feuilles[i];
        feuilles.erase(feuilles.begin() + static_cast<std::ptrdiff_t>(i));
        const int enfants = gen() % 8 == 0 ? 1 : 2;
        for (int k = 0; k < enfants; ++k) {
            const std::int32_t e = Ajouter(a, largeur(gen), a.profondeur[static_cast<std::size_t>(p)] + 1);
            a.noeuds[static_cast<std::size_t>(p)].enfants.push_back(e);
            feuilles.push_back(e);
        }
    }
    return a;
}

// No two boxes of a layer closer than the gap, in the children's order; parents centred
// over their children; the leftmost edge at 0.
void VerifierDisposition(const Arbre& a, const std::vector<double>& x) {
    ASSERT_EQ(x.size(), a.noeuds.size());
    std::map<std::int32_t, std::vector<std::int32_t>> couches;  // in left-to-right visit order
    std::vector<std::int32_t> pile{0};
    while (!pile.empty()) {
        const std::int32_t v = pile.back();
        pile.pop_back();
        couches[a.profondeur[static_cast<std::size_t>(v)]].push_back(v);
        const auto& e = a.noeuds[static_cast<std::size_t>(v)].enfants;
        for (auto it = e.rbegin(); it != e.rend(); ++it) pile.push_back(*it);
    }
    double gauche = 1e300;
    for (const auto& [profondeur, couche] : couches)
        for (std::size_t i = 0; i < couche.size(); ++i) {
            const auto u = static_cast<std::size_t>(couche[i]);
            gauche = std::min(gauche, x[u] - a.noeuds[u].largeur / 2);
            if (i == 0) continue;
            const auto t = static_cast<std::size_t>(couche[i - 1]);
            ASSERT_GE(x[u] - x[t], (a.noeuds[t].largeur + a.noeuds[u].largeur) / 2 + Ecart - Eps)
                << "couche " << profondeur << ", nœuds " << t << " et " << u;
        }
    EXPECT_NEAR(gauche, 0, Eps);
    for (std::size_t v = 0; v < a.noeuds.size(); ++v) {
        const auto& e = a.noeuds[v].enfants;
        if (e.empty()) continue;
        EXPECT_NEAR(x[v], (x[static_cast<std::size_t>(e.front())] + x[static_cast<std::size_t>(e.back())]) / 2, Eps);
    }
}

TEST(DisposerArbre, ArbresAleatoires) {
    for (std::uint32_t graine = 1; graine <= 200; ++graine) {
        SCOPED_TRACE(graine);
        const Arbre a = Aleatoire(graine, 1 + static_cast<int>(graine % 60));
        VerifierDisposition(a, DisposerArbre(a.noeuds, 0, Ecart));
    }
}

TEST(DisposerArbre, SousArbresEgauxDessinesPareil) {
    // Two equal subtrees under the root: the same shape, shifted.
    Arbre a;
    const auto r = Ajouter(a, 50, 0);
    for (int k = 0; k < 2; ++k) {
        const auto s = Ajouter(a, 40, 1);
        a.noeuds[static_cast<std::size_t>(r)].enfants.push_back(s);
        for (int f = 0; f < 2; ++f) {
            const auto feuille = Ajouter(a, 30, 2);
            a.noeuds[static_cast<std::size_t>(s)].enfants.push_back(feuille);
        }
    }
    const std::vector<double> x = DisposerArbre(a.noeuds, 0, Ecart);
    VerifierDisposition(a, x);
    // Subtrees at 1 (leaves 2, 3) and 4 (leaves 5, 6).
    EXPECT_NEAR(x[2] - x[1], x[5] - x[4], Eps);
    EXPECT_NEAR(x[3] - x[1], x[6] - x[4], Eps);
    EXPECT_NEAR(x[4] - x[1], 80, Eps);  // leaves 3 and 5 one gap apart: 20 + 30 + 10 + 20
}

TEST(DisposerArbre, ChaineProfondeEtPeigneLarge) {
    // A chain of 1000 test nodes, each with a leaf on the left, and a complete tree of
    // 4096 leaves, on a small stack.
    Arbre chaine;
    std::int32_t suite = Ajouter(chaine, 80, 0);
    for (int j = 0; j < 1000; ++j) {
        const std::int32_t feuille = Ajouter(chaine, 120, j + 1);
        const std::int32_t test = Ajouter(chaine, 80, j + 1);
        chaine.noeuds[static_cast<std::size_t>(suite)].enfants = {feuille, test};
        suite = test;
    }
    Arbre complet;
    Ajouter(complet, 60, 0);
    for (std::size_t v = 0; complet.noeuds.size() < 8191; ++v)
        for (int k = 0; k < 2; ++k) {
            const std::int32_t e = Ajouter(complet, 60, complet.profondeur[v] + 1);
            complet.noeuds[v].enfants.push_back(e);
        }
    essai::SurPile(4u << 20, [&] {
        VerifierDisposition(chaine, DisposerArbre(chaine.noeuds, 0, Ecart));
        VerifierDisposition(complet, DisposerArbre(complet.noeuds, 0, Ecart));
    });
}

TEST(DisposerArbre, UnSeulNoeud) {
    Arbre a;
    Ajouter(a, 42, 0);
    EXPECT_EQ(DisposerArbre(a.noeuds, 0, Ecart), std::vector<double>{21});
}

}  // namespace
}  // namespace morvane::render
