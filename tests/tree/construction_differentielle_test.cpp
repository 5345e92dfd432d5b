// The fast builders and split searches against the literal ones, on seeded generated
// tables full of ties: the same trees node for node (thresholds bit for bit), or the same error.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "commun/erreurs.h"
#include "dataset/caracteres.h"
#include "dataset/import.h"
#include "reference/tree/construction_litterale.h"
#include "support/table_generee.h"
#include "tree/c45.h"
#include "tree/cart.h"
#include "tree/detail/parcours.h"
#include "tree/dictionnaire_especes.h"

namespace morvane::tree {
namespace {

using dataset::ListeSpecimens;
using dataset::TSpecimen;

#if defined(__SANITIZE_ADDRESS__)
constexpr int nombreDeTables = 1500;  // the literal search is slow under the sanitizers
#else
constexpr int nombreDeTables = 12000;
#endif

std::string Bits(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    char t[24];
    std::snprintf(t, sizeof t, "%016llx", static_cast<unsigned long long>(b));
    return t;
}

// Pre-order, one node per line: a leaf by its species, a test by character and threshold bits.
std::string Serialiser(const TNoeud* racine) {
    std::string s;
    std::vector<const TNoeud*> pile{racine};
    while (!pile.empty()) {
        const TNoeud* n = pile.back();
        pile.pop_back();
        if (n == nullptr) {
            s += "null\n";
        } else if (n->IsFeuille) {
            s += "F[" + n->Espece + "]\n";
        } else {
            s += "T" + std::to_string(n->IndexCaractere) + ":" + Bits(n->Seuil) + "[" + n->Espece + "]\n";
            pile.push_back(n->Droite.get());
            pile.push_back(n->Gauche.get());
        }
    }
    return s;
}

// The tree, or the error's message: both implementations must give the same text.
template <class F>
std::string Resultat(F&& construire) {
    try {
        return Serialiser(construire().get());
    } catch (const Erreur& e) {
        return std::string("erreur: ") + e.what();
    }
}

template <class F>
std::string ResultatSplit(F&& chercher) {
    std::int32_t idx = 7;
    double seuil = 7;
    try {
        chercher(idx, seuil);
    } catch (const Erreur& e) {
        return std::string("erreur: ") + e.what() + " " + std::to_string(idx) + " " + Bits(seuil);
    }
    return std::to_string(idx) + " " + Bits(seuil);
}

// One generated case: a table made for ties (few distinct values, labels equal but for
// case, unknown cells, unmeasured specimens, some short rows) and the builders' arguments.
struct CasGenere {
    std::vector<TSpecimen> table;
    std::vector<double> ecarts;
    std::vector<std::int32_t> caracteres;  // CART's list
    std::size_t nombreNoms = 0;            // C4.5's bound
    std::int32_t ProfMax = 1000;
    bool regrouper = true;
};

CasGenere Generer(std::uint32_t graine) {
    std::mt19937 gen(graine);
    const auto entier = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(gen); };
    const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(gen) < p; };
    static const char* const etiquettes[] = {"A", "a", "B", "b", "Iris setosa", "iris setosa", "C", "D", "É", "é"};

    CasGenere c;
    const int nbCar = entier(1, 6);
    const int nbEsp = entier(2, 8);
    const int n = chance(0.3) ? entier(0, 12) : chance(0.7) ? entier(10, 30) : entier(30, 60);
    const bool decimales = chance(0.5);
    const int etendue = entier(1, decimales ? 30 : 6);
    const double partInconnus = chance(0.3) ? 0 : chance(0.5) ? 0.1 : 0.35;
    const double partSansValeur = chance(0.5) ? 0 : 0.08;
    const double partCourts = chance(0.85) ? 0 : 0.1;
    std::vector<const char*> especes;
    for (int e = 0; e < nbEsp; ++e) especes.push_back(etiquettes[entier(0, 9)]);

    for (int i = 0; i < n; ++i) {
        TSpecimen s;
        s.espece = especes[static_cast<std::size_t>(entier(0, nbEsp - 1))];
        s.id = i + 2;
        const bool sansValeur = chance(partSansValeur);
        for (int j = 0; j < nbCar; ++j) {
            double v;
            if (sansValeur || chance(partInconnus)) {
                v = -1;
            } else if (decimales) {
                v = entier(0, etendue) / 10.0 + (chance(0.1) ? -1 : 0);  // -1 + 0.1k, -1 itself included
            } else {
                v = entier(-1, etendue);  // exactly -1 now and then: unknown
                if (v == 0 && chance(0.3)) v = -0.0;
            }
            s.caracteres.push_back(v);
        }
        if (chance(partCourts)) s.caracteres.resize(static_cast<std::size_t>(entier(0, nbCar)));
        c.table.push_back(std::move(s));
    }

    static const double ecartsPossibles[] = {0, 0.1, 0.1, 0.2, 0.3, 0.5, 1, 2, 1e-9};
    const int nbEcarts = chance(0.9) ? nbCar : entier(0, nbCar);
    for (int j = 0; j < nbEcarts; ++j) c.ecarts.push_back(ecartsPossibles[entier(0, 8)]);

    if (chance(0.6)) {
        for (int j = 0; j < nbCar; ++j) c.caracteres.push_back(j);
    } else {
        const int k = entier(0, nbCar);
        for (int j = 0; j < k; ++j) c.caracteres.push_back(entier(0, nbCar - 1 + (chance(0.05) ? 1 : 0)));
    }
    c.nombreNoms = static_cast<std::size_t>(chance(0.8) ? nbCar : entier(0, nbCar + 1));
    c.ProfMax = chance(0.8) ? 1000 : entier(0, 3);
    c.regrouper = chance(0.5);
    return c;
}

// The fast builders' trees (or errors) for one case, and where the literal routines
// disagree with the fast ones (empty when they all agree).
struct Comparaison {
    std::string cart, c45;
    std::string ecart;
};

Comparaison Comparer(const CasGenere& c) {
    const ListeSpecimens l = dataset::Liste(c.table);
    Comparaison r;
    r.cart = Resultat([&] { return ConstruireArbreCART(l, c.ProfMax, c.regrouper, c.caracteres, c.ecarts); });
    const auto cartRef =
        Resultat([&] { return reference::ConstruireArbreCART(l, c.ProfMax, c.regrouper, c.caracteres, c.ecarts); });
    r.c45 = Resultat([&] { return ConstruireArbreC45(l, c.ProfMax, c.regrouper, c.ecarts, c.nombreNoms); });
    const auto c45Ref =
        Resultat([&] { return reference::ConstruireArbreC45(l, c.ProfMax, c.regrouper, c.ecarts, c.nombreNoms); });
    if (r.cart != cartRef) {
        r.ecart = "CART\nrapide:\n" + r.cart + "littéral:\n" + cartRef;
        return r;
    }
    if (r.c45 != c45Ref) {
        r.ecart = "C4.5\nrapide:\n" + r.c45 + "littéral:\n" + c45Ref;
        return r;
    }

    const auto split =
        ResultatSplit([&](std::int32_t& i, double& s) { MeilleurSplit(l, i, s, c.regrouper, c.caracteres, c.ecarts); });
    const auto splitRef = ResultatSplit(
        [&](std::int32_t& i, double& s) { reference::MeilleurSplit(l, i, s, c.regrouper, c.caracteres, c.ecarts); });
    const auto splitC45 = ResultatSplit(
        [&](std::int32_t& i, double& s) { MeilleurSplitC45(l, c.caracteres, c.regrouper, i, s, c.ecarts); });
    const auto splitC45Ref = ResultatSplit(
        [&](std::int32_t& i, double& s) { reference::MeilleurSplitC45(l, c.caracteres, c.regrouper, i, s, c.ecarts); });
    const std::size_t moitie = l.size() / 2;
    const ListeSpecimens g(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(moitie)),
        d(l.begin() + static_cast<std::ptrdiff_t>(moitie), l.end());
    if (split != splitRef)
        r.ecart = "MeilleurSplit rapide " + split + ", littéral " + splitRef;
    else if (splitC45 != splitC45Ref)
        r.ecart = "MeilleurSplitC45 rapide " + splitC45 + ", littéral " + splitC45Ref;
    else if (!l.empty() && Bits(Gini(l)) != Bits(reference::Gini(l)))
        r.ecart = "Gini";
    else if (Bits(Entropie(l)) != Bits(reference::Entropie(l)))
        r.ecart = "Entropie";
    else if (!l.empty() && Bits(GainRatio(l, g, d)) != Bits(reference::GainRatio(l, g, d)))
        r.ecart = "GainRatio";
    return r;
}

TEST(ConstructionDifferentielle, TablesGenereesAvecEgalites) {
    int ecarts = 0, arbres = 0, erreurs = 0;
    for (int graine = 1; graine <= nombreDeTables; ++graine) {
        const Comparaison r = Comparer(Generer(static_cast<std::uint32_t>(graine)));
        // The seed replays the case: Generer(graine).
        if (!r.ecart.empty()) {
            ADD_FAILURE() << "graine " << graine << " : " << r.ecart;
            if (++ecarts >= 5) break;
        }
        for (const std::string* arbre : {&r.cart, &r.c45}) {
            if (arbre->rfind("erreur", 0) == 0) ++erreurs;
            if ((*arbre)[0] == 'T') ++arbres;
        }
    }
    // The cases do reach trees with tests, and errors, not only leaves.
    EXPECT_GT(arbres, nombreDeTables / 2);
    EXPECT_GT(erreurs, nombreDeTables / 20);
    EXPECT_LT(erreurs, nombreDeTables / 2);
    std::printf("%d arbres avec un test, %d erreurs sur %d tables\n", arbres, erreurs, 2 * nombreDeTables);
}

// Values at the largest finite double, where a side's bound is -1 as for no value at all:
// the generated cases with some values moved there, and the tables where that bound alone
// decides (a side whose values are all the largest double, or all its negative).
TEST(ConstructionDifferentielle, ValeursAuPlusGrandDouble) {
    constexpr double M = std::numeric_limits<double>::max();
    std::vector<CasGenere> cas;
    for (const double gauche : {1.0, -5.0, -1.05, -M}) {
        for (const double droite : {M, -0.95, -0.85, 5.0}) {
            if (!(gauche < droite)) continue;
            CasGenere c;
            for (int i = 0; i < 10; ++i)
                c.table.push_back(TSpecimen{i < 7 ? "A a" : "B b", {i < 7 ? gauche : droite, 0, 0}, i + 2});
            c.ecarts = {0.1, 0.1, 0.1};
            c.caracteres = {0, 1, 2};
            c.nombreNoms = 3;
            cas.push_back(c);
        }
    }
    std::mt19937 gen(11);
    for (int graine = 1; graine <= nombreDeTables / 8; ++graine) {
        CasGenere c = Generer(static_cast<std::uint32_t>(graine));
        static const double extremes[] = {M, -M, std::nextafter(M, 0), -std::nextafter(M, 0)};
        for (TSpecimen& s : c.table)
            for (double& v : s.caracteres)
                if (v != -1 && std::uniform_int_distribution<int>(0, 5)(gen) == 0)
                    v = extremes[std::uniform_int_distribution<int>(0, 3)(gen)];
        cas.push_back(std::move(c));
    }
    int ecarts = 0, arbres = 0;
    for (std::size_t i = 0; i < cas.size(); ++i) {
        const Comparaison r = Comparer(cas[i]);
        if (!r.ecart.empty()) {
            ADD_FAILURE() << "cas " << i << " : " << r.ecart;
            if (++ecarts >= 5) break;
        }
        arbres += (r.cart[0] == 'T') + (r.c45[0] == 'T');
    }
    EXPECT_GT(arbres, static_cast<int>(cas.size()) / 4);
}

// The replayed slot layout walks the keys as the map itself does, through its growths
// (4, 8, 16, 32 slots) and its collisions, for every insertion order tried.
TEST(ConstructionDifferentielle, OrdreDeParcoursCommeLeDictionnaire) {
    std::mt19937 gen(7);
    for (int essai = 0; essai < 2000; ++essai) {
        const int k = std::uniform_int_distribution<int>(0, 30)(gen);
        std::vector<std::string> cles;
        for (int c = 0; c < k; ++c)
            cles.push_back("sp" + std::to_string(std::uniform_int_distribution<int>(0, 60)(gen)));
        DictionnaireEspeces<int> dico;
        std::vector<std::string> distinctes;
        for (const std::string& c : cles)
            if (dico.Trouver(c) == nullptr) {
                dico.Obtenir(c, 0);
                distinctes.push_back(c);
            }
        std::vector<std::uint32_t> hashes;
        std::vector<std::int32_t> ordreInsertion;
        for (const std::string& c : distinctes) {
            ordreInsertion.push_back(static_cast<std::int32_t>(hashes.size()));
            hashes.push_back(HashEspece(c));
        }
        std::vector<std::int32_t> ordre;
        detail::OrdreDeParcours parcours;
        parcours.Calculer(ordreInsertion, hashes, ordre);
        std::vector<std::string> attendu, obtenu;
        dico.Parcourir([&](const std::string& c, int) { attendu.push_back(c); });
        for (const std::int32_t i : ordre) obtenu.push_back(distinctes[static_cast<std::size_t>(i)]);
        ASSERT_EQ(obtenu, attendu) << "essai " << essai;
    }
}

// Generated tables as the program imports them (many species, one decimal).
TEST(ConstructionDifferentielle, TablesImportees) {
#if defined(__SANITIZE_ADDRESS__)
    const int specimens = 200;
#else
    const int specimens = 1000;
#endif
    struct {
        int caracteres, especes;
        std::uint32_t graine;
    } const cas[] = {{4, 6, 1}, {3, 12, 2}, {5, 4, 3}};
    for (const auto& k : cas) {
        essai::ParametresTable p;
        p.specimens = specimens;
        p.caracteres = k.caracteres;
        p.especes = k.especes;
        p.graine = k.graine;
        p.partInconnus = 0.1;
        dataset::Dataset ds;
        dataset::ImporterOctets(ds, essai::TableCSV(p), text::Regional{",", "fr"});
        const auto tous = dataset::Liste(ds.specimens);
        const auto ok = dataset::CaracteresUtilisables(tous, ds.mesures.size());
        dataset::CalculerMinEcarts(tous, ds.minecarts);
        for (const bool regrouper : {true, false}) {
            SCOPED_TRACE(testing::Message() << "graine " << k.graine << " regroupement " << regrouper);
            const auto cart = Resultat([&] { return ConstruireArbreCART(tous, 1000, regrouper, ok, ds.minecarts); });
            EXPECT_EQ(cart, Resultat([&] {
                          return reference::ConstruireArbreCART(tous, 1000, regrouper, ok, ds.minecarts);
                      }));
            EXPECT_NE(cart.find('T'), std::string::npos);
            EXPECT_EQ(
                Resultat([&] { return ConstruireArbreC45(tous, 1000, regrouper, ds.minecarts, ds.mesures.size()); }),
                Resultat([&] {
                    return reference::ConstruireArbreC45(tous, 1000, regrouper, ds.minecarts, ds.mesures.size());
                }));
        }
    }
}

}  // namespace
}  // namespace morvane::tree
