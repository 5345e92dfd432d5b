// The fast builders and split searches against the literal ones, on seeded generated
// tables full of ties: the same trees node for node (thresholds bit for bit), or the same error.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "dataset/table_specimens.h"
#include "commun/erreurs.h"
#include "dataset/caracteres.h"
#include "dataset/import.h"
#include "reference/tree/construction_litterale.h"
#include "support/epithetes_en_collision.h"
#include "support/table_generee.h"
#include "tree/arbre_essai.h"
#include "tree/regles_construction.h"
#include "tree/c45.h"
#include "tree/cart.h"
#include "tree/detail/parcours.h"
#include "tree/dictionnaire_especes.h"

namespace morvane::tree {
namespace {

using dataset::ListeSpecimens;
using dataset::TSpecimen;
using essai::Bits;
using essai::Resultat;
using dataset::TableSpecimens;

#if defined(__SANITIZE_ADDRESS__)
constexpr int nombreDeTables = 1500;  // the literal search is slow under the sanitizers
#else
constexpr int nombreDeTables = 12000;
#endif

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
    TableSpecimens table;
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
        const char* const espece = especes[static_cast<std::size_t>(entier(0, nbEsp - 1))];
        std::vector<double> valeurs;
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
            valeurs.push_back(v);
        }
        if (chance(partCourts)) valeurs.resize(static_cast<std::size_t>(entier(0, nbCar)));
        c.table.Ajouter(espece, valeurs, i + 2);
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

// `options`: the fast builders' threads.
Comparaison Comparer(const CasGenere& c, const OptionsConstruction& options = {}) {
    const ListeSpecimens l = dataset::Liste(c.table);
    Comparaison r;
    r.cart =
        Resultat([&] { return ConstruireArbreCART(l, c.ProfMax, c.regrouper, c.caracteres, c.ecarts, options); });
    const auto cartRef =
        Resultat([&] { return reference::ConstruireArbreCART(l, c.ProfMax, c.regrouper, c.caracteres, c.ecarts); });
    r.c45 =
        Resultat([&] { return ConstruireArbreC45(l, c.ProfMax, c.regrouper, c.ecarts, c.nombreNoms, options); });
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
    // The rules of a key with no tolerance and a gap factor of 1 build the exact key.
    ReglesConstruction regles;
    regles.regrouperEspeces = c.regrouper;
    regles.profondeurMaximale = c.ProfMax;
    regles.ecarts = c.ecarts;
    regles.caracteresOK = c.caracteres;
    regles.nombreNoms = c.nombreNoms;
    for (const Methode m : {Methode::CART, Methode::C45}) {
        regles.methode = m;
        const std::string parLesRegles = Resultat([&] { return ConstruireArbre(l, regles, options); });
        if (parLesRegles != (m == Methode::CART ? r.cart : r.c45)) {
            r.ecart = std::string(m == Methode::CART ? "CART" : "C4.5") + " par les règles, tolérance 0:\n" + parLesRegles;
            return r;
        }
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
        // One case in four with every node on the pool of two threads, one in four with every
        // sweep's sums deferred, one in four with the presort's keys gathered eight characters
        // at a time.
        const Comparaison r = Comparer(Generer(static_cast<std::uint32_t>(graine)),
                                       graine % 4 == 0   ? essai::TousLesFils()
                                       : graine % 4 == 2 ? essai::SommesDifferees()
                                       : graine % 4 == 1 ? essai::BlocsDeHuit()
                                                         : OptionsConstruction{});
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

// Tables of more characters than a word has bits, where a node counts a character's known
// values from its order rather than from what each specimen lacks: the generated cases,
// their columns repeated up to 66 or more.
TEST(ConstructionDifferentielle, PlusDeSoixanteQuatreCaracteres) {
    constexpr std::size_t largeur = 66;
    int ecarts = 0;
    for (int graine = 1; graine <= nombreDeTables / 40; ++graine) {
        const CasGenere c = Generer(static_cast<std::uint32_t>(graine));
        const ListeSpecimens l = dataset::Liste(c.table);
        std::size_t colonnes = 1;
        for (const TSpecimen* s : l) colonnes = std::max(colonnes, s->caracteres.size());
        const std::size_t copies = (largeur + colonnes - 1) / colonnes;
        CasGenere large;
        for (const TSpecimen* s : l) {
            std::vector<double> valeurs;
            for (std::size_t k = 0; k < copies; ++k)
                valeurs.insert(valeurs.end(), s->caracteres.begin(), s->caracteres.end());
            large.table.Ajouter(std::string(s->espece), valeurs, s->id);
        }
        for (std::size_t k = 0; k < copies; ++k)
            large.ecarts.insert(large.ecarts.end(), c.ecarts.begin(), c.ecarts.end());
        for (std::size_t j = 0; j < copies * colonnes; ++j) large.caracteres.push_back(static_cast<std::int32_t>(j));
        large.nombreNoms = copies * colonnes;
        large.ProfMax = c.ProfMax;
        large.regrouper = c.regrouper;
        const Comparaison r = Comparer(large, graine % 4 == 0 ? essai::TousLesFils() : OptionsConstruction{});
        if (!r.ecart.empty()) {
            ADD_FAILURE() << "graine " << graine << " : " << r.ecart;
            if (++ecarts >= 5) break;
        }
    }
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
                c.table.Ajouter(i < 7 ? "A a" : "B b", {i < 7 ? gauche : droite, 0, 0}, i + 2);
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
        for (std::size_t i = 0; i < c.table.size(); ++i) {
            std::vector<double> valeurs(c.table[i].caracteres.begin(), c.table[i].caracteres.end());
            for (double& v : valeurs)
                if (v != -1 && std::uniform_int_distribution<int>(0, 5)(gen) == 0)
                    v = extremes[std::uniform_int_distribution<int>(0, 3)(gen)];
            c.table.RemplacerValeurs(i, valeurs);
        }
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
// Half the time the keys are labels whose hashes share their low 10 bits: every key then
// probes from one home slot, up to 1024 slots.
TEST(ConstructionDifferentielle, OrdreDeParcoursCommeLeDictionnaire) {
    std::vector<std::string> enCollision;
    for (const std::string& e : morvane::essai::EpithetesEnCollision(300, 10)) enCollision.push_back("Genus " + e);
    std::mt19937 gen(7);
    for (int essai = 0; essai < 2000; ++essai) {
        const bool collisions = essai % 2 == 1;
        const int k = std::uniform_int_distribution<int>(0, collisions ? 400 : 30)(gen);
        std::vector<std::string> cles;
        for (int c = 0; c < k; ++c)
            cles.push_back(collisions ? enCollision[std::uniform_int_distribution<std::size_t>(0, 299)(gen)]
                                      : "sp" + std::to_string(std::uniform_int_distribution<int>(0, 60)(gen)));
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

// The fast trees (on the pool of two threads, every node a task; and on one thread, every
// sweep's sums deferred) and the literal ones of a table as the program imports it, both
// methods, with and without grouping; the gaps computed by the import, or one gap for every
// character. Returns how many trees have a test.
int ComparerTableImportee(const morvane::essai::ParametresTable& p, std::optional<double> ecart = std::nullopt) {
    dataset::Dataset ds;
    dataset::ImporterOctets(ds, morvane::essai::TableCSV(p), text::Regional{",", "fr"});
    const auto tous = dataset::Liste(ds.specimens);
    const auto ok = dataset::CaracteresUtilisables(tous, ds.mesures.size());
    dataset::CalculerMinEcarts(tous, ds.minecarts);
    if (ecart) ds.minecarts.assign(ds.mesures.size(), *ecart);
    const OptionsConstruction fils = essai::TousLesFils();
    int arbres = 0;
    for (const bool regrouper : {true, false}) {
        SCOPED_TRACE(testing::Message() << "graine " << p.graine << " regroupement " << regrouper);
        const auto cart = Resultat([&] { return ConstruireArbreCART(tous, 1000, regrouper, ok, ds.minecarts, fils); });
        EXPECT_EQ(cart,
                  Resultat([&] { return reference::ConstruireArbreCART(tous, 1000, regrouper, ok, ds.minecarts); }));
        EXPECT_EQ(cart, Resultat([&] {
                      return ConstruireArbreCART(tous, 1000, regrouper, ok, ds.minecarts, essai::SommesDifferees());
                  })) << "sommes différées";
        const auto c45 = Resultat(
            [&] { return ConstruireArbreC45(tous, 1000, regrouper, ds.minecarts, ds.mesures.size(), fils); });
        EXPECT_EQ(c45, Resultat([&] {
                      return reference::ConstruireArbreC45(tous, 1000, regrouper, ds.minecarts, ds.mesures.size());
                  }));
        EXPECT_EQ(c45, Resultat([&] {
                      return ConstruireArbreC45(tous, 1000, regrouper, ds.minecarts, ds.mesures.size(),
                                                essai::SommesDifferees());
                  })) << "sommes différées";
        arbres += (cart[0] == 'T') + (c45[0] == 'T');
    }
    return arbres;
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
        morvane::essai::ParametresTable p;
        p.specimens = specimens;
        p.caracteres = k.caracteres;
        p.especes = k.especes;
        p.graine = k.graine;
        p.partInconnus = 0.1;
        EXPECT_EQ(ComparerTableImportee(p), 4);
    }
}

// Many species of equal size, where every cut that keeps species whole scores the same in
// exact arithmetic and the last bits of the sums decide: each species on its own value of
// the first character, random ones on the others; random values everywhere; identical
// specimens with negative values; labels whose hashes all share their low bits.
TEST(ConstructionDifferentielle, TablesAEgalites) {
#if defined(__SANITIZE_ADDRESS__)
    const int especes = 40;
#else
    const int especes = 160;
#endif
    struct Cas {
        morvane::essai::Forme forme;
        int parEspece;
        std::optional<double> ecart;
        bool collisions = false;
    } const cas[] = {
        {morvane::essai::Forme::Egalites, 2, 0.1},
        {morvane::essai::Forme::Egalites, 3, 0},
        {morvane::essai::Forme::Equilibree, 4, 0},
        {morvane::essai::Forme::Equilibree, 2, 0.1},
        {morvane::essai::Forme::Identiques, 2, std::nullopt},
        {morvane::essai::Forme::Egalites, 2, 0.1, true},
        {morvane::essai::Forme::Equilibree, 3, 0, true},
    };
    std::uint32_t graine = 1;
    for (const Cas& c : cas) {
        morvane::essai::ParametresTable p;
        p.forme = c.forme;
        p.especes = c.collisions ? especes / 2 : especes;
        p.specimens = p.especes * c.parEspece;
        p.caracteres = 3;
        p.partInconnus = 0;
        p.graine = graine++;
        if (c.collisions) p.epithetes = morvane::essai::EpithetesEnCollision(p.especes, 12);
        SCOPED_TRACE(testing::Message() << "forme " << static_cast<int>(c.forme) << ", " << c.parEspece
                                        << " par espèce, collisions " << c.collisions);
        EXPECT_GE(ComparerTableImportee(p, c.ecart), 2);  // without grouping at least
    }
}

}  // namespace
}  // namespace morvane::tree
