// The sweep bounds a cut's score cheaply. The score summed in any order of the species, as
// the walk of a map may give it, lies between the two bounds, ties of exact arithmetic included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "tree/detail/criteres.h"

namespace morvane::tree::detail {
namespace {

// Cote2 holds the counts of the node's species on each side, Gauche's then Droite's.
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
        for (int i = 0; i < n; ++i) g += cote(gen) == 0;  // A third goes to Gauche, so some species split.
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

// Melanges gives the side's species that have a count, in a random order.
std::vector<std::int32_t> Melanges(std::mt19937& gen, const std::vector<std::int32_t>& v) {
    std::vector<std::int32_t> r;
    for (const std::int32_t x : v)
        if (x > 0) r.push_back(x);
    std::shuffle(r.begin(), r.end(), gen);
    return r;
}

// Placer moves the counts c.g from Droite to Gauche, species by species, as a sweep does.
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

// Each criterion brings its seed, the impurity that its score sums in the given order, and
// the order of its scores.
template <class Critere>
struct Essai;

template <>
struct Essai<CritereGini> {
    static constexpr std::uint32_t Graine = 7;
    static double Impurete(const std::vector<std::int32_t>& comptes, double n) { return GiniDesComptes(comptes, n); }
    // The lowest Gini wins.
    static bool AuMoinsAussiBon(double a, double b) { return a <= b; }
};

template <>
struct Essai<CritereRatioDeGain> {
    static constexpr std::uint32_t Graine = 11;
    static double Impurete(const std::vector<std::int32_t>& comptes, double n) { return EntropieDesComptes(comptes, n); }
    // The highest gain ratio wins.
    static bool AuMoinsAussiBon(double a, double b) { return a >= b; }
};

// The check fails on a NaN too, since no comparison holds with it.
template <class Critere>
testing::AssertionResult Encadre(double optimiste, double score, double pessimiste) {
    if (Essai<Critere>::AuMoinsAussiBon(optimiste, score) && Essai<Critere>::AuMoinsAussiBon(score, pessimiste))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << std::setprecision(17) << "optimiste " << optimiste << ", score " << score
                                       << ", pessimiste " << pessimiste;
}

template <class Critere>
class Encadrement : public testing::Test {};

struct NomDuCritere {
    template <class Critere>
    static std::string GetName(int) {
        return std::is_same_v<Critere, CritereGini> ? "Gini" : "RatioDeGain";
    }
};

using Criteres = testing::Types<CritereGini, CritereRatioDeGain>;
TYPED_TEST_SUITE(Encadrement, Criteres, NomDuCritere);

TYPED_TEST(Encadrement, ScoreEntreSesBornes) {
    using Critere = TypeParam;
    std::mt19937 gen(Essai<Critere>::Graine);
    for (const auto& k : cas)
        for (int essai = 0; essai < 200; ++essai) {
            const Cote2 c = Tirer(gen, k.especes, k.maxCompte, k.egaux);
            const std::size_t g = Somme(c.g), d = Somme(c.d);
            if (g == 0 || d == 0) continue;
            // The node also holds specimens that lack the character. Only the gain ratio reads
            // them, in |S| and in the node's entropy.
            const std::size_t sansValeur = static_cast<std::size_t>(essai % 3);
            std::vector<std::int32_t> noeudComptes;
            for (std::size_t l = 0; l < c.g.size(); ++l) noeudComptes.push_back(c.g[l] + c.d[l]);
            noeudComptes[0] += static_cast<std::int32_t>(sansValeur);
            const std::size_t nS = g + d + sansValeur;
            // The tables count up to the largest species' count only, as a build sizes them.
            const typename Critere::Tables tables(
                nS, static_cast<std::size_t>(*std::max_element(noeudComptes.begin(), noeudComptes.end())));
            Critere critere(tables);
            const typename Critere::Noeud noeud(EntropieDesComptes(noeudComptes, static_cast<double>(nS)), nS);
            Placer(critere, noeud, c);
            const double optimiste = critere.Borne(g, d, Sens::Optimiste);
            const double pessimiste = critere.Borne(g, d, Sens::Pessimiste);
            for (int ordre = 0; ordre < 4; ++ordre) {
                const double impureteG = Essai<Critere>::Impurete(Melanges(gen, c.g), static_cast<double>(g));
                const double impureteD = Essai<Critere>::Impurete(Melanges(gen, c.d), static_cast<double>(d));
                ASSERT_TRUE(Encadre<Critere>(optimiste, critere.Score(impureteG, impureteD, g, d), pessimiste))
                    << k.especes << " espèces, essai " << essai;
            }
            // The test without division passes a cut over only where the bound reaches the
            // aim, and it does so once the aim is clearly below the bound. Only CART has
            // that test: the gain ratio's bound comes after the gap test instead.
            if constexpr (std::is_same_v<Critere, CritereGini>) {
                const std::size_t especes = c.g.size();
                for (const double ecart : {-1e-3, -1e-7, -1e-12, 0.0, 1e-12, 1e-7, 1e-3}) {
                    const double visee = optimiste + ecart;
                    critere.Viser(visee, std::numeric_limits<double>::max(), especes);
                    EXPECT_TRUE(!critere.SansEspoir(g, d) || optimiste >= visee)
                        << k.especes << " espèces, écart " << ecart;
                    critere.Viser(std::numeric_limits<double>::max(), visee, especes);
                    EXPECT_TRUE(!critere.SansEspoir(g, d) || optimiste >= visee)
                        << k.especes << " espèces, écart " << ecart;
                    EXPECT_TRUE(ecart > -1e-7 || critere.SansEspoir(g, d)) << k.especes << " espèces, écart " << ecart;
                }
                critere.Viser(std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), especes);
                EXPECT_FALSE(critere.SansEspoir(g, d));
            }
        }
}

// A CART node below 2^26 specimens is told pure by its species alone. Its Gini is 0 exactly
// for one species, and it is above 0 for two or more, however lopsided they are, since one
// specimen apart gives the largest sum of squared shares.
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
