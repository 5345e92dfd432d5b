// Behaviour that CART and C4.5 share: leaves, the gap test, where unmeasured specimens go,
// ties, the depth budget, errors and deep or wide inputs.
#include <gtest/gtest.h>

#include <pthread.h>

#include <cmath>
#include <exception>
#include <limits>
#include <functional>
#include <optional>
#include <utility>

#include "dataset/table_specimens.h"
#include "commun/erreurs.h"
#include "dataset/caracteres.h"
#include "tree/arbre_essai.h"

namespace morvane::tree {
namespace {

using dataset::TableSpecimens;

using namespace essai;

struct Cas {
    const char* nom;
    std::vector<Ligne> lignes;
    std::vector<double> minecarts;  // one gap per character
    std::int32_t ProfMax;
    bool regrouper;
    const char* attendu;                   // both builders, unless...
    const char* attenduC45 = nullptr;      // ... C4.5 differs
};

void Verifier(const std::vector<Cas>& cas) {
    for (const Cas& c : cas) {
        const auto t = Table(c.lignes);
        const auto l = dataset::Liste(t);
        for (const Methode& m : Methodes()) {
            SCOPED_TRACE(std::string(c.nom) + " / " + m.nom);
            const PNoeud arbre = m.construire(l, c.ProfMax, c.regrouper, c.minecarts);
            VerifierStructure(arbre.get());
            const bool c45 = std::string(m.nom) == "C4.5";
            EXPECT_EQ(Decrire(arbre.get()), c45 && c.attenduC45 ? c.attenduC45 : c.attendu);
        }
    }
}

TEST(Construction, Feuilles) {
    Verifier({
        {"liste vide", {}, {0.1}, 1000, true, "\"\""},
        {"budget nul: la majorité", {{"A", {1}}, {"B", {5}}, {"A", {1}}}, {0.1}, 0, true, "A"},
        {"budget nul, sans valeur connue: la majorité quand même",
         {{"A", {X}}, {"B", {X}}, {"B", {X}}},
         {0.1},
         0,
         true,
         "B"},
        {"une espèce mesurée, les sans-valeur votent", {{"A", {1}}, {"B", {X}}, {"B", {X}}}, {0.1}, 1000, true, "B"},
        // Both labels count 1: the leaf is the first in the map's walk, not in the list.
        {"égalité: ordre du dictionnaire", {{"D", {1}}, {"Iris versicolor", {1}}}, {0.1}, 1000, false,
         "Iris versicolor"},
        {"regroupement: chaque test coupe A, donc feuille majoritaire",
         {{"A", {1}}, {"B", {2}}, {"A", {3}}},
         {0.1},
         1000,
         true,
         "A"},
        {"sans regroupement, le même tableau se découpe", {{"A", {1}}, {"B", {2}}, {"A", {3}}}, {0.1}, 1000, false,
         "c0<=1(A,c0<=2(B,A))"},
        // The sans-valeur specimens may bring a species to both sides despite the grouping.
        {"regroupement: les sans valeur testée ne comptent pas",
         {{"A", {1, X}}, {"B", {5, X}}, {"A", {X, 3}}, {"B", {X, 3}}},
         {0.1, 0.1},
         1,
         true,
         "c0<=1(A,B)"},
    });
}

TEST(Construction, SeuilsRepetesEtEgalites) {
    Verifier({
        // Three equally good cuts: the smallest threshold stays, repeats or not.
        {"valeurs distinctes", {{"A", {1}}, {"B", {2}}, {"C", {3}}}, {0.1}, 1000, false, "c0<=1(A,c0<=2(B,C))"},
        {"valeurs répétées",
         {{"A", {1}}, {"B", {2}}, {"C", {3}}, {"C", {3}}, {"B", {2}}, {"A", {1}}},
         {0.1},
         1000,
         false,
         "c0<=1(A,c0<=2(B,C))"},
        // The two characters cut the same way: the first one tried stays.
        {"deux caractères équivalents", {{"A", {1, 7}}, {"B", {2, 8}}}, {0.1, 0.1}, 1000, false, "c0<=1(A,B)"},
        {"le seuil est la plus grande valeur à gauche",
         {{"A", {1}}, {"A", {1.5}}, {"B", {4}}, {"B", {3}}},
         {0.1},
         1000,
         true,
         "c0<=1.5(A,B)"},
    });
}

// No admissible test: both searches answer -1 and 0, whatever their outputs held.
TEST(Recherche, RienDAdmissible) {
    const struct {
        const char* nom;
        std::vector<Ligne> lignes;
        bool regrouper;
        std::vector<std::int32_t> caracteres;
        std::vector<double> ecarts;
    } cas[] = {
        {"une seule valeur", {{"A", {1}}, {"B", {1}}}, false, {0}, {0.1}},
        {"chaque coupe partage A", {{"A", {1}}, {"B", {2}}, {"A", {3}}}, true, {0}, {0.1}},
        {"écart trop grand", {{"A", {1}}, {"B", {2}}}, false, {0}, {5}},
        {"aucune valeur connue", {{"A", {X}}, {"B", {X}}}, false, {0}, {0.1}},
        {"aucun caractère", {{"A", {1}}, {"B", {2}}}, false, {}, {0.1}},
        {"liste vide", {}, false, {0}, {0.1}},
    };
    for (const auto& c : cas) {
        const auto t = Table(c.lignes);
        for (const Recherche& r : Recherches()) {
            SCOPED_TRACE(std::string(c.nom) + " / " + r.nom);
            std::int32_t idx = 7;
            double seuil = 7;
            r.chercher(dataset::Liste(t), c.regrouper, c.caracteres, c.ecarts, idx, seuil);
            EXPECT_EQ(idx, -1);
            EXPECT_EQ(seuil, 0);
        }
    }
}

constexpr double M = std::numeric_limits<double>::max();

TEST(Construction, Ecart) {
    struct {
        double gauche, droite, ecart;
        bool coupe;
    } const cas[] = {
        {1.2, 1.3, 0.1, true},  // 1.2 + 0.1 rounds to 1.3 as a double, not at extended precision
        {1.0, 1.1, 0.1, true},
        {0.2, 0.3, 0.1, false},
        {1.1, 1.2, 0.1, false},
        {1.2, 1.25, 0.1, false},
        {1.2, 1.2 + 0.1 + 1e-9, 0.1, true},
        {-3, -2.5, 0.4, true},  // negative values other than -1 are ordinary
        {-3, -2.5, 0.5, false},
        {1, 1.0000000000000002, 0, true},  // a zero gap never rejects
        {0.30000000000000004, 0.3000000000000001, 0, true},
        // A side whose values all lie at the largest finite double (or beyond) in the
        // bound's direction has the bound -1, as for no value at all.
        {1, M, 0.1, false},
        {1, std::numeric_limits<double>::infinity(), 0.1, false},
        {-1.05, M, 0.1, false},
        {-1.5, M, 0.1, true},
        {-M, -0.95, 0.1, false},
        {-M, -0.85, 0.1, true},
        {-M, M, 0.1, false},
        {1, std::nextafter(M, 0), 0.1, true},
        {-std::nextafter(M, 0), -0.95, 0.1, true},
    };
    for (const auto& c : cas) {
        const auto t = Table({{"A", {c.gauche}}, {"B", {c.droite}}});
        const auto l = dataset::Liste(t);
        for (const Methode& m : Methodes()) {
            SCOPED_TRACE(testing::Message() << m.nom << " " << c.gauche << " | " << c.droite << " gap " << c.ecart);
            const PNoeud arbre = m.construire(l, 1000, true, {c.ecart});
            EXPECT_EQ(!arbre->IsFeuille, c.coupe);
        }
    }
}

// Seven specimens of one species and three of another, 0 and 0 on the last two characters:
// only the first can cut, and only if the gap test passes.
std::vector<Ligne> SeptContreTrois(double a, double b) {
    std::vector<Ligne> lignes;
    for (int i = 0; i < 10; ++i) lignes.push_back({i < 7 ? "A a" : "B b", {i < 7 ? a : b, 0, 0}});
    return lignes;
}

TEST(Construction, BornesAuPlusGrandDouble) {
    const std::vector<double> e{0.1, 0.1, 0.1};
    Verifier({
        {"la droite toute au plus grand double: borne -1", SeptContreTrois(1, M), e, 1000, true, "A a"},
        {"sans regroupement non plus", SeptContreTrois(1, M), e, 1000, false, "A a"},
        {"la gauche toute à son opposé: borne -1", SeptContreTrois(-M, -0.95), e, 1000, true, "A a"},
        {"au-delà de -1 plus l'écart, la coupe passe", SeptContreTrois(-M, -0.85), e, 1000, true,
         "c0<=-1.7976931348623157e+308(A a,B b)"},
    });
}

TEST(Construction, PlacementDesSpecimensNonMesures) {
    // ProfMax 1: both children are leaves naming the majority of what they received, so
    // a group of unmeasured specimens shows where it went by taking the majority there.
    const std::vector<double> e{0.1, 0.1};
    Verifier({
        // Lacking the tested value (but not every value): to the purer side, Gauche on a tie.
        {"vers Droite, plus pure",
         {{"A", {1, X}}, {"A", {1, X}}, {"B", {1, X}}, {"C", {5, X}}, {"C", {5, X}}, {"C", {X, 0}}, {"C", {X, 0}},
          {"C", {X, 0}}},
         e, 1, false, "c0<=1(A,C)"},
        {"vers Gauche, plus pure",
         {{"A", {1, X}}, {"A", {1, X}}, {"B", {5, X}}, {"C", {5, X}}, {"C", {5, X}}, {"A", {X, 0}}, {"A", {X, 0}},
          {"A", {X, 0}}},
         e, 1, false, "c0<=1(A,C)"},
        {"pureté égale: Gauche",
         {{"A", {1, X}}, {"A", {1, X}}, {"C", {5, X}}, {"C", {5, X}}, {"C", {X, 0}}, {"C", {X, 0}}, {"C", {X, 0}}},
         e, 1, false, "c0<=1(C,C)"},
        // No known value at all: to the side with fewer specimens, Gauche on a tie.
        {"vers Droite, plus petite",
         {{"A", {1, X}}, {"A", {1, X}}, {"A", {1, X}}, {"B", {5, X}}, {"B", {5, X}}, {"Z", {X, X}}, {"Z", {X, X}},
          {"Z", {X, X}}},
         e, 1, false, "c0<=1(A,Z)"},
        {"vers Gauche, plus petite",
         {{"A", {1, X}}, {"A", {1, X}}, {"B", {5, X}}, {"B", {5, X}}, {"B", {5, X}}, {"Z", {X, X}}, {"Z", {X, X}},
          {"Z", {X, X}}},
         e, 1, false, "c0<=1(Z,B)"},
        {"tailles égales: Gauche",
         {{"A", {1, X}}, {"A", {1, X}}, {"B", {5, X}}, {"B", {5, X}}, {"Z", {X, X}}, {"Z", {X, X}}, {"Z", {X, X}}},
         e, 1, false, "c0<=1(Z,B)"},
        // 2 against 3 before the two A lacking c0 join Gauche, 4 against 3 after.
        {"tailles comptées après le premier placement",
         {{"A", {1, X}}, {"A", {1, X}}, {"B", {5, X}}, {"B", {5, X}}, {"B", {5, X}}, {"A", {X, 0}}, {"A", {X, 0}},
          {"Z", {X, X}}, {"Z", {X, X}}, {"Z", {X, X}}, {"Z", {X, X}}, {"Z", {X, X}}},
         e, 1, false, "c0<=1(A,Z)"},
    });
}

TEST(Construction, CaracteresEssayesParNoeud) {
    // c1 is known for every species of the table (B through its third specimen), but not
    // for the B that reach the left child. CART keeps the table's list and cuts A1 from A2
    // there; C4.5 works the list out again and has nothing left to try.
    const auto t = Table({{"A", {1, 1}},
                          {"A", {1, 20}},
                          {"B", {1, X}},
                          {"B", {1, X}},
                          {"C", {5, 29}},
                          {"C", {5, 29}},
                          {"B", {5, 10}}});
    const auto l = dataset::Liste(t);
    const std::vector<double> e{0.1, 10};  // at the root every cut on c1 is within its gap
    const auto ok = dataset::CaracteresUtilisables(l, 2);
    ASSERT_EQ(ok, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(Decrire(ConstruireArbreCART(l, 1000, false, ok, e).get()), "c0<=1(c1<=1(B,A),c1<=10(B,C))");
    EXPECT_EQ(Decrire(ConstruireArbreC45(l, 1000, false, e, 2).get()), "c0<=1(A,c1<=10(B,C))");

    // The other way round: Z has no value at all, so the table has no usable character,
    // but Z is not among the specimens that C4.5 searches.
    const auto t2 = Table({{"A", {1}}, {"A", {1}}, {"B", {5}}, {"B", {5}}, {"Z", {X}}});
    const auto l2 = dataset::Liste(t2);
    const auto ok2 = dataset::CaracteresUtilisables(l2, 1);
    ASSERT_TRUE(ok2.empty());
    EXPECT_TRUE(ConstruireArbreCART(l2, 1000, false, ok2, {0.1})->IsFeuille);
    EXPECT_EQ(Decrire(ConstruireArbreC45(l2, 1000, false, {0.1}, 1).get()), "c0<=1(A,B)");
}

TEST(Construction, Erreurs) {
    // At the root no cut on c1 respects the species (B2 is lowest, B1 highest), so its
    // gap, which is missing, is first needed in the right child, after Gauche is built.
    const auto t = Table({{"B", {1, 3}}, {"B", {1, 0}}, {"A", {5, 1}}, {"A", {5, 1.2}}, {"C", {5, 2}}});
    const auto l = dataset::Liste(t);
    const std::vector<double> unSeulEcart{0.1};
    for (const Methode& m : Methodes()) {
        SCOPED_TRACE(m.nom);
        EXPECT_EQ(MessageDe<ErreurHorsLimites>([&] { m.construire(l, 1000, true, unSeulEcart); }), "(aucune erreur)")
            << "c1 is not tried without a gap";
    }
    EXPECT_EQ(MessageDe<ErreurHorsLimites>([&] { ConstruireArbreCART(l, 1000, true, {0, 1}, unSeulEcart); }),
              "Argument hors limites");
    EXPECT_EQ(MessageDe<ErreurHorsLimites>([&] { ConstruireArbreC45(l, 1000, true, unSeulEcart, 2); }),
              "Argument hors limites");
    // Without the name, C4.5 never tries c1.
    EXPECT_EQ(Decrire(ConstruireArbreC45(l, 1000, true, unSeulEcart, 1).get()), "c0<=1(B,A)");

    // A character past a specimen's values.
    EXPECT_EQ(MessageDe<ErreurHorsLimites>([&] { ConstruireArbreCART(l, 1000, true, {2}, {0.1, 0.1, 0.1}); }),
              "Argument hors limites");
    EXPECT_EQ(MessageDe<ErreurHorsLimites>([&] { ConstruireArbreCART(l, 1000, true, {-1}, {0.1}); }),
              "Argument hors limites");
    // A perfect cut on the first character leaves nothing to beat, not the errors of the
    // characters after it.
    const auto parfaite = Table({{"A", {1, 1}}, {"B", {5, 5}}});
    for (const auto& [caracteres, ecarts] : std::vector<std::pair<std::vector<std::int32_t>, std::vector<double>>>{
             {{0, 2}, {0.1, 0.1, 0.1}}, {{0, 1}, {0.1}}, {{0, -1}, {0.1}}}) {
        EXPECT_EQ(MessageDe<ErreurHorsLimites>(
                      [&] { ConstruireArbreCART(dataset::Liste(parfaite), 1000, true, caracteres, ecarts); }),
                  "Argument hors limites");
    }
    const auto court = Table({{"A", {1, 1}}, {"B", {5}}});
    EXPECT_EQ(MessageDe<ErreurHorsLimites>(
                  [&] { ConstruireArbreC45(dataset::Liste(court), 1000, true, {0.1, 0.1}, 2); }),
              "Argument hors limites");
}

// n specimens of species A and B in turn, whose one character counts 0, 1, 2…: every
// cut but the two extreme ones leaves both sides more mixed, and of the two extreme
// ones (equally good) the first is kept, so each test sends the smallest value alone
// to Gauche and the tree is a chain along Droite.
TableSpecimens Alternance(int n) {
    std::vector<Ligne> lignes;
    for (int i = 0; i < n; ++i) lignes.push_back({i % 2 == 0 ? "A" : "B", {static_cast<double>(i)}});
    return Table(lignes);
}

// The number of test nodes along Droite, checking that each Gauche is the expected leaf.
int LongueurDeChaine(const TNoeud* n) {
    int d = 0;
    for (; !n->IsFeuille; n = n->Droite.get(), ++d) {
        EXPECT_EQ(n->Seuil, d);
        EXPECT_EQ(Decrire(n->Gauche.get()), d % 2 == 0 ? "A" : "B");
    }
    return d;
}

TEST(Construction, BudgetDeProfondeur) {
    const auto t = Alternance(8);
    const auto l = dataset::Liste(t);
    for (const Methode& m : Methodes()) {
        SCOPED_TRACE(m.nom);
        EXPECT_EQ(LongueurDeChaine(m.construire(l, 1000, false, {0.1}).get()), 7);
        // After three tests, five specimens are left, three of them B.
        const PNoeud arbre = m.construire(l, 3, false, {0.1});
        EXPECT_EQ(Decrire(arbre.get()), "c0<=0(A,c0<=1(B,c0<=2(A,B)))");
    }
}

// Runs f on a thread with a stack of the given size, so that a too-deep recursion overflows there.
void SurUnePileDe(std::size_t octets, const std::function<void()>& f) {
    struct Tache {
        const std::function<void()>* f;
        std::exception_ptr erreur;
    } tache{&f, nullptr};
    pthread_attr_t attributs;
    pthread_attr_init(&attributs);
    pthread_attr_setstacksize(&attributs, octets);
    pthread_t fil;
    const int rc = pthread_create(
        &fil, &attributs,
        [](void* p) -> void* {
            auto* t = static_cast<Tache*>(p);
            try {
                (*t->f)();
            } catch (...) {
                t->erreur = std::current_exception();
            }
            return nullptr;
        },
        &tache);
    pthread_attr_destroy(&attributs);
    ASSERT_EQ(rc, 0);
    pthread_join(fil, nullptr);
    if (tache.erreur) std::rethrow_exception(tache.erreur);
}

TEST(Construction, ChainesProfondesSansDebordement) {
    // The program builds with ProfMax 1000 on its main thread (8 MiB of stack); a level may
    // use 4 KiB, so that 1000 of them take at most half of it. Each chain runs on a stack
    // shrunk to its length: a short one, then the full depth budget.
    constexpr std::size_t pileParNiveau = 4096;
    for (const int niveaux : {100, 1000}) {
        const auto t = Alternance(niveaux + 1);
        const auto l = dataset::Liste(t);
        for (const Methode& m : Methodes()) {
            SCOPED_TRACE(testing::Message() << m.nom << " " << niveaux);
            PNoeud arbre;
            SurUnePileDe(niveaux * pileParNiveau, [&] { arbre = m.construire(l, 1000, false, {0.1}); });
            EXPECT_EQ(LongueurDeChaine(arbre.get()), niveaux);
            if (niveaux != 1000) continue;
            // One more specimen than the budget allows for: the last node is a leaf anyway.
            const auto t2 = Alternance(niveaux + 3);
            const auto l2 = dataset::Liste(t2);
            SurUnePileDe(niveaux * pileParNiveau, [&] { arbre = m.construire(l2, 1000, false, {0.1}); });
            EXPECT_EQ(LongueurDeChaine(arbre.get()), niveaux);
        }
    }
}

TEST(Construction, CentMilleSpecimensMesuresIdentiques) {
    // Two species, one value: no threshold leaves Droite non-empty, so one leaf (A, twice
    // as many), after a full search over 100,000 measured specimens.
    TableSpecimens t;
    for (std::size_t i = 0; i < 100'000; ++i) t.Ajouter(i % 3 == 0 ? "B" : "A", {4.2, 7}, 0);
    const auto l = dataset::Liste(t);
    for (const Methode& m : Methodes()) {
        for (const bool regrouper : {true, false}) {
            SCOPED_TRACE(testing::Message() << m.nom << " " << regrouper);
            EXPECT_EQ(Decrire(m.construire(l, 1000, regrouper, {0.1, 0.1}).get()), "A");
        }
    }
}

TEST(Construction, SpecimensIdentiques) {
    // No threshold leaves Droite non-empty: one leaf, whatever the number of specimens.
    // Measured, they go through the whole (quadratic) search; unmeasured, they skip it.
    struct {
        int n;
        double valeur;
    } const cas[] = {{1'000, 4.2}, {100'000, X}};
    for (const auto& c : cas) {
        TableSpecimens t;
        for (int i = 0; i < c.n; ++i) t.Ajouter(i % 3 == 0 ? "B" : "A", {c.valeur}, 0);
        const auto l = dataset::Liste(t);
        for (const Methode& m : Methodes()) {
            SCOPED_TRACE(testing::Message() << m.nom << " " << c.n);
            EXPECT_EQ(Decrire(m.construire(l, 1000, true, {0.1}).get()), "A");
        }
    }
}

}  // namespace
}  // namespace morvane::tree
