// The fast equivalents search against the literal one, alone and inside the renderers, on seeded random cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <tuple>
#include <typeinfo>

#include "dataset/table_specimens.h"
#include "exemples.h"
#include "reference/render/equivalents_litteraux.h"
#include "render/cle.h"
#include "render/equivalents.h"
#include "render/listing.h"
#include "tree/primitives.h"

namespace morvane::render {
namespace {

using dataset::TableSpecimens;

using namespace essai;

// The literal search is characters × n² per call, and far slower under the sanitizers
// at -O0: fewer cases there, the same generator.
#ifdef __SANITIZE_ADDRESS__
constexpr std::uint32_t CasEquivalents = 4000, CasRendus = 800;
#else
constexpr std::uint32_t CasEquivalents = 60000, CasRendus = 12000;
#endif

// MORVANE_GRAINE=<n> replays the one case of that seed (printed on a mismatch).
std::vector<std::uint32_t> Graines(std::uint32_t premiere, std::uint32_t nombre) {
    if (const char* g = std::getenv("MORVANE_GRAINE"))
        return {static_cast<std::uint32_t>(std::strtoul(g, nullptr, 10))};
    std::vector<std::uint32_t> graines(nombre);
    for (std::uint32_t i = 0; i < nombre; ++i) graines[i] = premiere + i;
    return graines;
}

class Hasard {
public:
    explicit Hasard(std::uint32_t graine) : m_gen(graine) {}
    int Entier(int a, int b) { return std::uniform_int_distribution<int>(a, b)(m_gen); }
    bool Piece(double p) { return std::uniform_real_distribution<double>(0, 1)(m_gen) < p; }
    template <class T>
    const T& Parmi(const std::vector<T>& v) {
        return v[static_cast<std::size_t>(Entier(0, static_cast<int>(v.size()) - 1))];
    }
    std::mt19937& gen() { return m_gen; }

private:
    std::mt19937 m_gen;
};

// A specimen table whose values tie often: a few small integers, halves, quarters and
// tenths, unknown values, specimens measured on nothing, and now and then the values
// that sit at the edges of doubles. As the program's tables are: one id per specimen,
// no NaN.
struct TableTiree {
    TableSpecimens specimens;
    std::vector<std::string> mesures;
};

TableTiree TableAleatoire(Hasard& h, int maxSpecimens, int maxCaracteres) {
    TableTiree t;
    const int caracteres = h.Entier(1, maxCaracteres);
    for (int j = 0; j < caracteres; ++j)
        t.mesures.push_back(h.Piece(0.2) ? "Épine " + std::to_string(j) : "C" + std::to_string(j));
    const int n = h.Piece(0.05) ? 0 : h.Entier(1, maxSpecimens);
    const int plage = h.Entier(1, 6);
    const double partInconnus = h.Parmi(std::vector<double>{0, 0, 0.1, 0.3, 0.6});
    const int pas = h.Parmi(std::vector<int>{1, 1, 2, 4, 10});  // 1, halves, quarters, tenths
    const bool extremes = h.Piece(0.1);
    const std::vector<double> speciales = {std::numeric_limits<double>::infinity(),
                                           -std::numeric_limits<double>::infinity(),
                                           std::numeric_limits<double>::max(),
                                           -std::numeric_limits<double>::max(),
                                           -0.0,
                                           0.0,
                                           -2,
                                           1e-5,
                                           1e15};
    // Most characters follow one hidden rank per specimen, some merging two ranks into
    // one value, so that they often split the specimens alike, or almost alike.
    // Some put the lowest and highest ranks at the ends of the doubles, order kept.
    struct Lien {
        bool suit;
        int diviseur, decalage;
        double bas, haut;
    };
    const std::vector<std::pair<double, double>> bouts = {
        {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()},
        {-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()}};
    std::vector<Lien> liens;
    for (int j = 0; j < caracteres; ++j) {
        Lien lien{h.Piece(0.7), h.Piece(0.3) ? 2 : 1, h.Entier(0, 2), std::nan(""), std::nan("")};
        if (h.Piece(0.1)) std::tie(lien.bas, lien.haut) = h.Parmi(bouts);
        liens.push_back(lien);
    }
    for (int i = 0; i < n; ++i) {
        const std::string espece = "sp" + std::to_string(h.Entier(0, 3));
        std::vector<double> valeurs;
        const int rang = h.Entier(0, plage * pas);
        const bool jamaisMesure = h.Piece(0.05), trous = h.Piece(0.2);
        for (const Lien& lien : liens) {
            const int niveau = lien.suit && !h.Piece(0.01) ? rang / lien.diviseur : h.Entier(0, plage * pas);
            double v = (niveau + lien.decalage) / static_cast<double>(pas);
            if (niveau == 0 && !std::isnan(lien.bas)) v = lien.bas;
            if (niveau == plage * pas / lien.diviseur && !std::isnan(lien.haut)) v = lien.haut;
            if (jamaisMesure || (trous && h.Piece(partInconnus))) v = X;
            if (extremes && h.Piece(0.15)) v = h.Parmi(speciales);
            valeurs.push_back(v);
        }
        t.specimens.Ajouter(espece, valeurs, 0);
    }
    // Ids: file line numbers mostly; shuffled, or scattered over the whole int32 range
    // (which the fast search indexes differently) otherwise; never two alike.
    const int modeIds = h.Entier(0, 9);
    std::set<std::int32_t> pris;
    for (int i = 0; i < n; ++i) {
        std::int32_t id = i + 2;
        if (modeIds >= 8) {
            do {
                id = h.Entier(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
            } while (!pris.insert(id).second);
        }
        t.specimens[static_cast<std::size_t>(i)].id = id;
    }
    if (modeIds == 6) {
        std::vector<std::int32_t> ids;
        for (const TSpecimen& s : t.specimens) ids.push_back(s.id);
        std::shuffle(ids.begin(), ids.end(), h.gen());
        for (std::size_t i = 0; i < ids.size(); ++i) t.specimens[i].id = ids[i];
    }
    return t;
}

// Cuts some value lists short: the error case (a missing index other than the tested one)
// and the harmless one (only the last index missing, and it is the tested one).
void Raccourcir(Hasard& h, TableTiree& t, std::int32_t idxRef) {
    if (t.specimens.empty() || !h.Piece(0.06)) return;
    const std::size_t m = t.mesures.size();
    for (int fois = h.Entier(1, 2); fois > 0; --fois) {
        const auto i = static_cast<std::size_t>(h.Entier(0, static_cast<int>(t.specimens.size()) - 1));
        std::vector<double> valeurs(t.specimens[i].caracteres.begin(), t.specimens[i].caracteres.end());
        const bool inoffensif = h.Piece(0.5) && idxRef == static_cast<std::int32_t>(m) - 1;
        valeurs.resize(inoffensif ? m - 1 : static_cast<std::size_t>(h.Entier(0, static_cast<int>(m) - 1)));
        t.specimens.RemplacerValeurs(i, valeurs);
    }
}

// The two texts (or the one text and nothing), or the error that escaped instead.
struct Sortie {
    std::string gauche = "avant", droite = "avant", erreur;
    bool operator==(const Sortie&) const = default;
};

void PrintTo(const Sortie& s, std::ostream* os) {
    *os << ::testing::PrintToString(s.gauche) << " | " << ::testing::PrintToString(s.droite) << " | " << s.erreur;
}

template <class F>
Sortie Appeler(F&& f) {
    Sortie s;
    try {
        f(s.gauche, s.droite);
    } catch (const std::exception& e) {
        s.erreur = std::string(typeid(e).name()) + ": " + e.what();
    }
    return s;
}

std::string Decrire(const ListeSpecimens& liste) {
    std::ostringstream o;
    for (const TSpecimen* s : liste) {
        o << "  id " << s->id << " :";
        for (double v : s->caracteres) o << ' ' << v;
        o << '\n';
    }
    return o.str();
}

// What one comparison found, so that the generator can be seen to reach every case.
struct Bilan {
    int qualifies = 0, erreurs = 0, courtsSansErreur = 0, idsEpars = 0;
    int nonVidesRendus = 0;
};

// One equivalents case: a table, the two reference sides, the tested index.
void UnCasEquivalents(std::uint32_t graine, Bilan& bilan) {
    Hasard h(graine);
    TableTiree t = TableAleatoire(h, h.Piece(0.02) ? 150 : 25, 6);
    const ListeSpecimens specimens = dataset::Liste(t.specimens);
    const auto m = static_cast<std::int32_t>(t.mesures.size());

    ListeSpecimens gauche, droite, inconnus;
    const std::int32_t c = h.Entier(0, m - 1);
    const int modeCotes = h.Entier(0, 19);
    if (modeCotes < 15) {
        // The sides as a renderer makes them, with a threshold at a value of the data or
        // beyond all of them (one side empty).
        double seuil = h.Entier(-1, 7);
        if (!specimens.empty() && h.Piece(0.85)) seuil = h.Parmi(specimens)->caracteres[static_cast<std::size_t>(c)];
        if (h.Piece(0.05)) seuil = h.Piece(0.5) ? -100 : 100;
        tree::SplitSpecimens(specimens, c, seuil, gauche, droite, inconnus);
    } else if (modeCotes < 17) {
        tree::SplitSpecimens(specimens, c, 2, gauche, droite, inconnus);
        (h.Piece(0.5) ? gauche : droite).clear();
    } else {
        // Free sides: random disjoint picks of Specimens, whatever their values.
        for (const TSpecimen* s : specimens) {
            const int cote = h.Entier(0, 2);
            if (cote == 0) gauche.push_back(s);
            if (cote == 1) droite.push_back(s);
        }
    }
    std::int32_t idxRef = h.Piece(0.85) ? c : h.Entier(0, m - 1);
    if (h.Piece(0.05)) idxRef = h.Parmi(std::vector<std::int32_t>{-1, m, m + 3});
    Raccourcir(h, t, idxRef);
    const std::string indent = h.Parmi(std::vector<std::string>{"", "\t", "\t\t\t"});
    const std::string separateur = h.Piece(0.5) ? "," : ".";

    const Sortie rapide = Appeler([&](std::string& g, std::string& d) {
        TrouverCaracteresEquivalentsParTexte(specimens, gauche, droite, t.mesures, idxRef, g, d, indent, separateur);
    });
    const Sortie litterale = Appeler([&](std::string& g, std::string& d) {
        reference::TrouverCaracteresEquivalentsParTexte(specimens, gauche, droite, t.mesures, idxRef, g, d, indent,
                                                        separateur);
    });
    const bool court = std::any_of(specimens.begin(), specimens.end(),
                                   [&](const TSpecimen* s) { return s->caracteres.size() < t.mesures.size(); });
    if (!litterale.erreur.empty()) ++bilan.erreurs;
    if (court && litterale.erreur.empty()) ++bilan.courtsSansErreur;
    if (!litterale.gauche.empty()) {
        ++bilan.qualifies;
        std::int64_t idMin = 0, idMax = 0;
        for (const TSpecimen* s : specimens) {
            idMin = std::min<std::int64_t>(idMin, s->id);
            idMax = std::max<std::int64_t>(idMax, s->id);
        }
        if (idMax - idMin > 1000) ++bilan.idsEpars;
    }

    ASSERT_EQ(rapide, litterale) << "MORVANE_GRAINE=" << graine << " (caractères " << m << ", idxRef " << idxRef
                                 << ", séparateur " << separateur << ")\nSpecimens:\n"
                                 << Decrire(specimens) << "Gauche:\n"
                                 << Decrire(gauche) << "Droite:\n"
                                 << Decrire(droite);
}

TEST(EquivalentsDifferentiel, RapideEgaleLitteraleSurCasTires) {
    Bilan bilan;
    for (const std::uint32_t graine : Graines(1, CasEquivalents)) {
        UnCasEquivalents(graine, bilan);
        if (HasFatalFailure()) return;
    }
    // The generator must keep reaching matches, errors and scattered ids, or the
    // comparison above proves little.
    RecordProperty("qualifies", bilan.qualifies);
    RecordProperty("erreurs", bilan.erreurs);
    if (std::getenv("MORVANE_GRAINE") == nullptr) {
        EXPECT_GT(bilan.qualifies, static_cast<int>(CasEquivalents / 10));
        EXPECT_GT(bilan.erreurs, static_cast<int>(CasEquivalents / 100));
        EXPECT_GT(bilan.courtsSansErreur, static_cast<int>(CasEquivalents / 1000));
        EXPECT_GT(bilan.idsEpars, static_cast<int>(CasEquivalents / 500));
    }
}

// Cases too rare for the generator to hit reliably, compared the same way.
TEST(EquivalentsDifferentiel, CasRaresEgauxALaLitterale) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const auto avecIds = [](TableSpecimens t, std::vector<std::int32_t> ids) {
        for (std::size_t i = 0; i < t.size(); ++i) t[i].id = ids[i];
        return t;
    };
    const struct {
        const char* nom;
        TableSpecimens table;
        std::vector<int> gauche, droite;  // positions in the table
        std::int32_t idxRef;
    } cas[] = {
        {"gauche toute à +INF", Table({{"a", {1, inf}}, {"b", {2, inf}}}), {0}, {1}, 0},
        {"gauche toute à -INF", Table({{"a", {1, -inf}}, {"a", {1, -inf}}, {"b", {2, 3}}}), {0, 1}, {2}, 0},
        {"droite toute à +INF", Table({{"a", {1, 3}}, {"b", {2, inf}}, {"b", {2, inf}}}), {0}, {1, 2}, 0},
        {"gauche vide", Table({{"a", {X, 0}}, {"b", {2, 5}}, {"b", {2, 4}}}), {}, {1, 2}, 0},
        {"gauche vide, inconnus seuls hors des côtés", Table({{"a", {X, X}}, {"b", {2, 5}}}), {}, {1}, 0},
        {"bornes ±plus grand double",
         Table({{"a", {1, -1.7976931348623157e308}}, {"b", {2, 1.7976931348623157e308}}}),
         {0},
         {1},
         0},
        {"zéro négatif au bord", Table({{"a", {1, -0.0}}, {"a", {1, 0.0}}, {"b", {2, 0.5}}}), {0, 1}, {2}, 0},
        {"ids épars", avecIds(Table({{"a", {1, 1}}, {"b", {2, 2}}}), {-2147483647 - 1, 2147483647}), {0}, {1}, 0},
        {"liste courte au seul indice testé", Table({{"a", {1, 1, 1}}, {"b", {2, 2}}}), {0}, {1}, 2},
        {"liste courte ailleurs", Table({{"a", {1, 1, 1}}, {"b", {2, 2}}}), {0}, {1}, 1},
        {"liste vide, idxRef hors des noms", Table({{"a", {1, 1}}, {"b", {}}}), {0}, {1}, 5},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const ListeSpecimens specimens = dataset::Liste(c.table);
        ListeSpecimens gauche, droite;
        for (int i : c.gauche) gauche.push_back(specimens[static_cast<std::size_t>(i)]);
        for (int i : c.droite) droite.push_back(specimens[static_cast<std::size_t>(i)]);
        std::size_t caracteres = 0;
        for (const TSpecimen& s : c.table) caracteres = std::max(caracteres, s.caracteres.size());
        const std::vector<std::string> mesures(caracteres, "C");
        const auto appeler = [&](auto chercher) {
            return Appeler([&](std::string& g, std::string& d) {
                chercher(specimens, gauche, droite, mesures, c.idxRef, g, d, "\t", ",");
            });
        };
        const Sortie litterale = appeler(reference::TrouverCaracteresEquivalentsParTexte);
        EXPECT_EQ(appeler(TrouverCaracteresEquivalentsParTexte), litterale);
    }
}

// A tree over the specimens that reach each node: thresholds are their values (unknown
// included), leaves random; rarely a missing child or a character without a name.
PNoeud ArbreAleatoire(Hasard& h, const ListeSpecimens& specimens, std::int32_t caracteres, int profondeur) {
    if (h.Piece(0.02)) return nullptr;
    if (profondeur >= 6 || h.Piece(profondeur == 0 ? 0.05 : 0.3))
        return Feuille("Rosa " + std::to_string(h.Entier(0, 9)));
    std::int32_t c = h.Entier(0, caracteres - 1);
    if (h.Piece(0.01)) c = caracteres;
    double seuil = h.Entier(0, 4);
    if (!specimens.empty() && c < caracteres) seuil = h.Parmi(specimens)->caracteres[static_cast<std::size_t>(c)];
    ListeSpecimens gauche, droite, inconnus;
    if (c < caracteres) tree::SplitSpecimens(specimens, c, seuil, gauche, droite, inconnus);
    PNoeud g = ArbreAleatoire(h, gauche, caracteres, profondeur + 1);
    return NoeudTest(c, seuil, std::move(g), ArbreAleatoire(h, droite, caracteres, profondeur + 1));
}

void UnCasRendu(std::uint32_t graine, Bilan& bilan) {
    Hasard h(graine);
    TableTiree t = TableAleatoire(h, 40, 5);
    const ListeSpecimens specimens = dataset::Liste(t.specimens);
    const PNoeud arbre = ArbreAleatoire(h, specimens, static_cast<std::int32_t>(t.mesures.size()), 0);
    // Short lists fail in the split or in the equivalents, wherever they are read first.
    Raccourcir(h, t, -1);
    const bool equivalents = h.Piece(0.9);
    const std::int32_t profondeur = h.Entier(-1, 2);
    const std::string separateur = h.Piece(0.5) ? "," : ".";

    // Each format alone, so that an error in one does not hide the text of the other.
    const auto rendre = [](auto&& f) {
        return Appeler([&](std::string& texte, std::string& rien) {
            rien.clear();
            texte = f();
        });
    };
    const Sortie listingRapide =
        rendre([&] { return ArbreToString(arbre.get(), specimens, t.mesures, equivalents, profondeur, separateur); });
    const Sortie listingLitteral = rendre([&] {
        return ArbreToString(arbre.get(), specimens, t.mesures, equivalents, profondeur, separateur,
                             reference::CaracteresEquivalents);
    });
    const Sortie cleRapide =
        rendre([&] { return ArbreToCleBotanique(arbre.get(), specimens, t.mesures, equivalents, separateur); });
    const Sortie cleLitterale = rendre([&] {
        return ArbreToCleBotanique(arbre.get(), specimens, t.mesures, equivalents, separateur,
                                   reference::CaracteresEquivalents);
    });
    // Every subtree a task of its own, on two threads.
    const Sortie cleParallele = rendre([&] {
        return ArbreToCleBotanique(arbre.get(), specimens, t.mesures, equivalents, separateur, CaracteresEquivalents,
                                   {2, 1});
    });
    // The key indents nothing of its own: a TAB there starts an equivalents line.
    if (cleLitterale.gauche.find("\t-> ") != std::string::npos) ++bilan.nonVidesRendus;
    if (!listingLitteral.erreur.empty()) ++bilan.erreurs;

    const std::string cas = "MORVANE_GRAINE=" + std::to_string(graine) + " (équivalents " +
                            std::to_string(equivalents) + ", profondeur " + std::to_string(profondeur) +
                            ", séparateur " + separateur + ")\nSpecimens:\n" + Decrire(specimens);
    ASSERT_EQ(listingRapide, listingLitteral) << "listing, " << cas;
    ASSERT_EQ(cleRapide, cleLitterale) << "clé, " << cas;
    ASSERT_EQ(cleParallele, cleLitterale) << "clé sur deux fils, " << cas;
}

TEST(EquivalentsDifferentiel, RendusRapidesEgauxAuxLitterauxSurArbresTires) {
    Bilan bilan;
    for (const std::uint32_t graine : Graines(1000001, CasRendus)) {
        UnCasRendu(graine, bilan);
        if (HasFatalFailure()) return;
    }
    if (std::getenv("MORVANE_GRAINE") == nullptr) {
        EXPECT_GT(bilan.nonVidesRendus, static_cast<int>(CasRendus / 10));
        EXPECT_GT(bilan.erreurs, static_cast<int>(CasRendus / 100));
    }
}

}  // namespace
}  // namespace morvane::render
