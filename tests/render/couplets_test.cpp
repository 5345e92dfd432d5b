// The couplets on several threads and with the early-ending equivalents search,
// against one thread and the literal search.
#include "render/couplets.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <exception>
#include <functional>
#include <map>
#include <typeinfo>

#include "dataset/table_specimens.h"
#include "exemples.h"
#include "reference/render/equivalents_litteraux.h"
#include "render/cle.h"
#include "tree/primitives.h"

namespace morvane::render {
namespace {

using namespace essai;

constexpr ParallelismeCouplets UnFil{1, 1};
// Every subtree a task of its own, so that subtrees end in any order.
constexpr ParallelismeCouplets DeuxFils{2, 1};

// The error's type and message, or "" when there is none.
std::string ErreurDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return std::string(typeid(e).name()) + ": " + e.what();
    }
    return "";
}

// Specimen i has value i on characters 0 to 3; `mesures` names only two of
// them, so that a node testing 2 or 3 fails on its name and one testing 5 on
// its values.
TableSpecimens TableRang(int n) {
    TableSpecimens t;
    for (int i = 0; i < n; ++i) t.Ajouter("Rosa " + std::to_string(i % 7), std::vector<double>(4, i), i + 2);
    return t;
}

// A full tree over the ranks [bas, haut), split at the middle; the node at
// pre-order position p tests mauvais[p] when given, 0 otherwise.
struct Constructeur {
    const std::map<int, std::int32_t>& mauvais;
    int position = 0;

    PNoeud Equilibre(int bas, int haut, int profondeur) {
        if (profondeur == 0 || haut - bas < 2) return Feuille("Rosa " + std::to_string(bas));
        const int p = position++;
        const auto c = mauvais.contains(p) ? mauvais.at(p) : 0;
        const int milieu = (bas + haut) / 2;
        PNoeud g = Equilibre(bas, milieu, profondeur - 1);
        return NoeudTest(c, milieu - 1, std::move(g), Equilibre(milieu, haut, profondeur - 1));
    }
};

TEST(CoupletsDeLaCle, PremiereErreurDansLOrdreDeLaCleQuelsQueSoientLesFils) {
    // A full tree of depth 8: 255 couplets, positions 0 (the root), 1-127 on the left,
    // 128-254 on the right. The left part is walked depth first by the calling thread
    // while another takes the right one: a left error comes first in the key, but last
    // in time when it is deep.
    const struct {
        const char* nom;
        std::map<int, std::int32_t> mauvais;  // position -> tested character
        std::string attendu;
    } cas[] = {
        {"une seule", {{200, 2}}, "Index de liste hors limites (2)"},
        {"la gauche profonde avant la droite haute", {{127, 2}, {128, 3}}, "Index de liste hors limites (2)"},
        {"types différents", {{126, 5}, {128, 2}, {200, 3}}, "Argument hors limites"},
        {"la racine", {{0, 3}, {1, 2}, {254, 5}}, "Index de liste hors limites (3)"},
        {"sous une erreur, jamais lue", {{129, 3}, {130, 2}, {254, 5}}, "Index de liste hors limites (3)"},
        {"à droite seulement", {{253, 2}, {254, 3}}, "Index de liste hors limites (2)"},
    };
    constexpr int n = 1 << 16;
    const TableSpecimens table = TableRang(n);
    const ListeSpecimens specimens = dataset::Liste(table);
    const std::vector<std::string> mesures{"Longueur", "Largeur"};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Constructeur construire{c.mauvais};
        const PNoeud arbre = construire.Equilibre(0, n, 8);
        ASSERT_EQ(construire.position, 255);
        const std::string seul =
            ErreurDe([&] { CoupletsDeLaCle(arbre.get(), specimens, mesures, true, CaracteresEquivalents, UnFil); });
        EXPECT_NE(seul.find(c.attendu), std::string::npos) << seul;
        for (int fois = 0; fois < 5; ++fois)
            for (const bool equivalents : {true, false})
                EXPECT_EQ(ErreurDe([&] {
                              CoupletsDeLaCle(arbre.get(), specimens, mesures, equivalents, CaracteresEquivalents,
                                              DeuxFils);
                          }),
                          seul);
    }
}

bool Egaux(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

void ComparerCouplets(const std::vector<Couplet>& a, const std::vector<Couplet>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("couplet " + std::to_string(i));
        EXPECT_EQ(a[i].noeud, b[i].noeud);
        EXPECT_TRUE(Egaux(a[i].minGauche, b[i].minGauche) && Egaux(a[i].maxGauche, b[i].maxGauche) &&
                    Egaux(a[i].minDroite, b[i].minDroite) && Egaux(a[i].maxDroite, b[i].maxDroite));
        EXPECT_EQ(a[i].suivantGauche, b[i].suivantGauche);
        EXPECT_EQ(a[i].suivantDroite, b[i].suivantDroite);
        EXPECT_EQ(a[i].depuis, b[i].depuis);
        EXPECT_EQ(a[i].depuisDroite, b[i].depuisDroite);
        EXPECT_EQ(a[i].profondeur, b[i].profondeur);
        ASSERT_EQ(a[i].equivalents.size(), b[i].equivalents.size());
        for (std::size_t j = 0; j < a[i].equivalents.size(); ++j) {
            const CaractereEquivalent &x = a[i].equivalents[j], &y = b[i].equivalents[j];
            EXPECT_EQ(x.caractere, y.caractere);
            EXPECT_TRUE(Egaux(x.minGauche, y.minGauche) && Egaux(x.maxGauche, y.maxGauche) &&
                        Egaux(x.minDroite, y.minDroite) && Egaux(x.maxDroite, y.maxDroite));
        }
    }
}

// How a character stops qualifying at one specimen: unknown on a side, known on
// a specimen of neither side, or a left value past a right one (or the
// reverse).
enum class Mort { InconnuAGauche, InconnuADroite, ConnuAilleurs, GaucheTropHaute, DroiteTropBasse };

TEST(CoupletsDeLaCle, RechercheEcourteeEgaleALaLitterale) {
    // Character 0 is tested at 149 on ranks 0..299; specimens 60 and 240 are
    // unknown on everything but where a case makes them known. Every other
    // character follows the rank and dies at its own specimen, so that the search
    // ends at different points.
    constexpr int n = 300;
    const std::vector<std::vector<std::pair<Mort, int>>> cas = {
        {},
        {{Mort::InconnuAGauche, 0}, {Mort::InconnuADroite, 150}, {Mort::ConnuAilleurs, 60}},
        {{Mort::GaucheTropHaute, 7},
         {Mort::GaucheTropHaute, 8},
         {Mort::DroiteTropBasse, 158},
         {Mort::DroiteTropBasse, 299}},
        {{Mort::InconnuAGauche, 149},
         {Mort::ConnuAilleurs, 240},
         {Mort::DroiteTropBasse, 151},
         {Mort::InconnuADroite, 298}},
        {{Mort::GaucheTropHaute, 100},
         {Mort::GaucheTropHaute, 31},
         {Mort::InconnuAGauche, 16},
         {Mort::InconnuADroite, 230}},
    };
    for (std::size_t numero = 0; numero < cas.size(); ++numero) {
        SCOPED_TRACE("cas " + std::to_string(numero));
        const auto& morts = cas[numero];
        const std::size_t caracteres = morts.size() + 3;  // two that never die
        TableSpecimens table;
        for (int i = 0; i < n; ++i) {
            const bool nulle = i == 60 || i == 240;
            std::vector<double> v(caracteres, nulle ? X : double(i));
            if (!nulle) v[caracteres - 1] = i < 150 ? -0.0 : 0.5;  // ties of -0 and 0 at the edge
            if (!nulle && i % 2 == 1 && i < 150) v[caracteres - 1] = 0.0;
            for (std::size_t k = 0; k < morts.size(); ++k) {
                const auto [mort, ou] = morts[k];
                if (ou != i) continue;
                double& x = v[k + 1];
                switch (mort) {
                    case Mort::InconnuAGauche:
                    case Mort::InconnuADroite:
                        x = X;
                        break;
                    case Mort::ConnuAilleurs:
                        x = 12;
                        break;
                    case Mort::GaucheTropHaute:
                        x = 200;
                        break;
                    case Mort::DroiteTropBasse:
                        x = 3;
                        break;
                }
            }
            table.Ajouter("Rosa " + std::to_string(i < 150), v, i + 2);
        }
        const ListeSpecimens specimens = dataset::Liste(table);
        const std::vector<std::string> mesures(caracteres, "C");
        ListeSpecimens gauche, droite, inconnus;
        tree::SplitSpecimens(specimens, 0, 149, gauche, droite, inconnus);
        // The search alone, over the list classed specimen by specimen.
        const auto rapide = CaracteresEquivalents(specimens, gauche, droite, caracteres, 0);
        const auto litterale = reference::CaracteresEquivalents(specimens, gauche, droite, caracteres, 0);
        EXPECT_EQ(rapide.size(), 2u);  // only the two that never die
        // And inside the couplets, over the node's parts; the list interleaves them
        // when its order is not the ranks'.
        ListeSpecimens melangee;
        for (int i = 0; i < n / 2; ++i) {
            melangee.push_back(specimens[static_cast<std::size_t>(n - 1 - i)]);
            melangee.push_back(specimens[static_cast<std::size_t>(i)]);
        }
        const PNoeud arbre = NoeudTest(0, 149, Feuille("Rosa 1"), Feuille("Rosa 0"));
        for (const ListeSpecimens* liste : std::vector<const ListeSpecimens*>{&specimens, &melangee}) {
            const auto attendus = CoupletsDeLaCle(arbre.get(), *liste, mesures, true, reference::CaracteresEquivalents);
            ComparerCouplets(CoupletsDeLaCle(arbre.get(), *liste, mesures, true), attendus);
            ASSERT_EQ(attendus.size(), 1u);
        }
        ComparerCouplets({Couplet{.equivalents = rapide}}, {Couplet{.equivalents = litterale}});
    }
}

}  // namespace
}  // namespace morvane::render
