// The sweep's cheap bounds of a cut's score: the score summed in any order of the species,
// the order the walk of a map may give, lies between them, ties of exact arithmetic included.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <cstdint>
#include <random>
#include <vector>

#include "tree/detail/criteres.h"

namespace morvane::tree::detail {
namespace {

// Counts of the node's species on each side: Gauche's, then Droite's.
struct Cote2 {
    std::vector<std::int32_t> g, d;
};

Cote2 Tirer(std::mt19937& gen, int especes, int maxCompte, bool egaux) {
    std::uniform_int_distribution<int> compte(1, maxCompte);
    std::uniform_int_distribution<int> cote(0, 2);
    Cote2 c;
    const int commun = compte(gen);
    for (int s = 0; s < especes; ++s) {
        const int n = egaux ? commun : compte(gen);
        int g = 0;
        for (int i = 0; i < n; ++i) g += cote(gen) == 0;  // a third on Gauche, some species split
        c.g.push_back(g);
        c.d.push_back(n - g);
    }
    return c;
}

std::size_t Somme(const std::vector<std::int32_t>& v) {
    std::size_t s = 0;
    for (const std::int32_t x : v) s += static_cast<std::size_t>(x);
    return s;
}

// Each side's species with a count, in a random order.
std::vector<std::int32_t> Melanges(std::mt19937& gen, const std::vector<std::int32_t>& v) {
    std::vector<std::int32_t> r;
    for (const std::int32_t x : v)
        if (x > 0) r.push_back(x);
    std::shuffle(r.begin(), r.end(), gen);
    return r;
}

// Moves the counts c.g from Droite to Gauche, species by species, as a sweep would.
template <class Critere, class Noeud>
void Placer(Critere& critere, const Noeud& noeud, const Cote2& c) {
    std::vector<std::int32_t> tous;
    for (std::size_t l = 0; l < c.g.size(); ++l) tous.push_back(c.g[l] + c.d[l]);
    critere.Preparer(noeud, tous);
    for (std::size_t l = 0; l < c.g.size(); ++l)
        for (std::int32_t i = 0; i < c.g[l]; ++i) critere.Deplacer(l);
}

const struct {
    int especes, maxCompte;
    bool egaux;
} cas[] = {
    {2, 3, false}, {5, 1, true}, {40, 2, true}, {40, 10, false}, {300, 3, true}, {300, 4, false}, {2000, 2, true},
};

TEST(Encadrement, GiniEntreSesBornes) {
    std::mt19937 gen(7);
    for (const auto& k : cas)
        for (int essai = 0; essai < 200; ++essai) {
            const Cote2 c = Tirer(gen, k.especes, k.maxCompte, k.egaux);
            const std::size_t g = Somme(c.g), d = Somme(c.d);
            if (g == 0 || d == 0) continue;
            CritereGini critere(CritereGini::Tables(g + d, g + d));
            const CritereGini::Noeud noeud(0, g + d);
            Placer(critere, noeud, c);
            const double optimiste = critere.Borne(g, d, Sens::Optimiste);
            const double pessimiste = critere.Borne(g, d, Sens::Pessimiste);
            for (int ordre = 0; ordre < 4; ++ordre) {
                const double score = critere.Score(GiniDesComptes(Melanges(gen, c.g), static_cast<double>(g)),
                                                   GiniDesComptes(Melanges(gen, c.d), static_cast<double>(d)), g, d);
                ASSERT_LE(optimiste, score) << k.especes << " espèces, essai " << essai;
                ASSERT_LE(score, pessimiste) << k.especes << " espèces, essai " << essai;
            }
            // The test without division passes a cut over only where the bound reaches the
            // aim, and does so once the aim is clearly below it.
            const std::size_t especes = c.g.size();
            for (const double ecart : {-1e-3, -1e-7, -1e-12, 0.0, 1e-12, 1e-7, 1e-3}) {
                const double visee = optimiste + ecart;
                critere.Viser(visee, std::numeric_limits<double>::max(), especes);
                EXPECT_TRUE(!critere.SansEspoir(g, d) || optimiste >= visee) << k.especes << " espèces, écart " << ecart;
                critere.Viser(std::numeric_limits<double>::max(), visee, especes);
                EXPECT_TRUE(!critere.SansEspoir(g, d) || optimiste >= visee) << k.especes << " espèces, écart " << ecart;
                EXPECT_TRUE(ecart > -1e-7 || critere.SansEspoir(g, d)) << k.especes << " espèces, écart " << ecart;
            }
            critere.Viser(std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), especes);
            EXPECT_FALSE(critere.SansEspoir(g, d));
        }
}

TEST(Encadrement, RatioDeGainEntreSesBornes) {
    std::mt19937 gen(11);
    for (const auto& k : cas)
        for (int essai = 0; essai < 200; ++essai) {
            const Cote2 c = Tirer(gen, k.especes, k.maxCompte, k.egaux);
            const std::size_t g = Somme(c.g), d = Somme(c.d);
            if (g == 0 || d == 0) continue;
            // The node also holds specimens lacking the character: in |S| and its entropy only.
            const std::size_t sansValeur = static_cast<std::size_t>(essai % 3);
            std::vector<std::int32_t> noeudComptes;
            for (std::size_t l = 0; l < c.g.size(); ++l) noeudComptes.push_back(c.g[l] + c.d[l]);
            noeudComptes[0] += static_cast<std::int32_t>(sansValeur);
            const std::size_t nS = g + d + sansValeur;
            // Counts up to the largest species' only, as a build sizes them.
            const CritereRatioDeGain::Tables tables(
                nS, static_cast<std::size_t>(*std::max_element(noeudComptes.begin(), noeudComptes.end())));
            CritereRatioDeGain critere(tables);
            const CritereRatioDeGain::Noeud noeud(EntropieDesComptes(noeudComptes, static_cast<double>(nS)), nS);
            Placer(critere, noeud, c);
            const double optimiste = critere.Borne(g, d, Sens::Optimiste);
            const double pessimiste = critere.Borne(g, d, Sens::Pessimiste);
            for (int ordre = 0; ordre < 4; ++ordre) {
                const double score =
                    critere.Score(EntropieDesComptes(Melanges(gen, c.g), static_cast<double>(g)),
                                  EntropieDesComptes(Melanges(gen, c.d), static_cast<double>(d)), g, d);
                ASSERT_GE(optimiste, score) << k.especes << " espèces, essai " << essai;
                ASSERT_GE(score, pessimiste) << k.especes << " espèces, essai " << essai;
            }
        }
}

// A CART node is told pure by its species alone below 2^26 specimens: its Gini is 0 exactly
// for one species, and above 0 for two or more, however lopsided, the largest sum of squared
// shares being that of one specimen apart.
TEST(Encadrement, GiniNulSeulementPourUneEspece) {
    constexpr std::int32_t n = (std::int32_t{1} << 26) - 1;
    ASSERT_TRUE(CritereGini::PurParSesEspeces(static_cast<std::size_t>(n)));
    EXPECT_FALSE(CritereGini::PurParSesEspeces(std::size_t{1} << 26));
    EXPECT_FALSE(CritereRatioDeGain::PurParSesEspeces(2));
    const struct {
        std::vector<std::int32_t> comptes;
        bool pur;
    } cas[] = {
        {{1}, true},
        {{n}, true},
        {{1, 1}, false},
        {{n - 1, 1}, false},
        {{1, n - 1}, false},
        {{n - 2, 1, 1}, false},
    };
    for (const auto& c : cas) {
        const double gini = CritereGini::Impurete(c.comptes, Somme(c.comptes));
        EXPECT_EQ(gini == 0, c.pur) << c.comptes.size() << " espèces, " << c.comptes.front() << " en tête : " << gini;
    }
}

}  // namespace
}  // namespace morvane::tree::detail
