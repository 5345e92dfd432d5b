// The replayed partition against the builders: small tables where each placement rule
// shows, and seeded generated tables full of unknown values, both methods.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dataset/table_specimens.h"
#include "arbre_essai.h"
#include "commun/erreurs.h"
#include "support/pile.h"
#include "dataset/caracteres.h"
#include "tree/c45.h"
#include "tree/cart.h"
#include "tree/repartition.h"

namespace morvane::tree {
namespace {

using essai::Decrire;
using essai::Indices;
using essai::Ligne;
using essai::Table;
using essai::X;

PNoeud Feuille(const std::string& espece) {
    auto n = std::make_unique<TNoeud>();
    n->IsFeuille = true;
    n->Espece = espece;
    return n;
}

PNoeud NoeudTest(std::int32_t caractere, double seuil, PNoeud gauche, PNoeud droite) {
    auto n = std::make_unique<TNoeud>();
    n->IndexCaractere = caractere;
    n->Seuil = seuil;
    n->Gauche = std::move(gauche);
    n->Droite = std::move(droite);
    return n;
}

std::vector<std::int32_t> Ids(const Repartition& r, std::size_t i) {
    std::vector<std::int32_t> ids;
    for (const dataset::TSpecimen* s : SpecimensDe(r, i)) ids.push_back(s->id);
    return ids;
}

// Left of the root (character 0 <= 5): three species once each, Gini 2/3, entropy 1.585.
// Right: sixteen of one species and eight singletons, Gini 0.54, entropy 1.92. The
// specimen unknown on character 0 (id 29) follows the purer side, which the two
// criteria see differently; the one with no value at all (id 30) the smaller side.
dataset::TableSpecimens TableCriteresOpposes() {
    std::vector<Ligne> lignes = {{"A", {1, 1}}, {"B", {2, 1}}, {"C", {3, 1}}};
    for (int i = 0; i < 16; ++i) lignes.push_back({"D", {10, 1}});
    for (const char* e : {"E", "F", "G", "H", "I", "J", "K", "L"}) lignes.push_back({e, {11, 1}});
    lignes.push_back({"M", {X, 1}});
    lignes.push_back({"N", {X, X}});
    return Table(lignes);
}

TEST(Repartition, LesInconnusVontDuCotePlusPurSelonLeCritereDeLaMethode) {
    const auto table = TableCriteresOpposes();
    const PNoeud arbre = NoeudTest(0, 5, Feuille("A"), Feuille("D"));
    const auto l = dataset::Liste(table);
    ListeSpecimens g(l.begin(), l.begin() + 3), d(l.begin() + 3, l.begin() + 27);
    ASSERT_GT(Gini(g), Gini(d));
    ASSERT_LT(Entropie(g), Entropie(d));

    struct Cas {
        Methode methode;
        Cote coteInconnus;
        std::vector<std::int32_t> gauche, droite;
    };
    std::vector<std::int32_t> droiteCART, droiteC45;
    for (std::int32_t id = 5; id <= 28; ++id) droiteCART.push_back(id), droiteC45.push_back(id);
    droiteCART.push_back(29);
    const Cas cas[] = {
        // CART: M joins the right (lower Gini); N then joins the left, now the smaller side.
        {Methode::CART, Cote::Droite, {2, 3, 4, 30}, droiteCART},
        // C4.5: M joins the left (lower entropy); N still the left, 4 against 24.
        {Methode::C45, Cote::Gauche, {2, 3, 4, 29, 30}, droiteC45},
    };
    for (const Cas& c : cas) {
        const Repartition r = Repartir(arbre.get(), l, c.methode);
        ASSERT_EQ(r.noeuds.size(), 3u);
        EXPECT_EQ(r.noeuds[0].coteInconnus, c.coteInconnus);
        EXPECT_EQ(r.noeuds[0].inconnus, 1u);
        EXPECT_EQ(r.noeuds[0].coteSansValeur, Cote::Gauche);
        EXPECT_EQ(r.noeuds[0].sansValeur, 1u);
        EXPECT_EQ(Ids(r, 1), c.gauche);
        EXPECT_EQ(Ids(r, 2), c.droite);
        EXPECT_EQ(Ids(r, 0).size(), table.size());
    }
}

// Those with no value at all are counted after the unknown ones joined a side; on equal
// counts they go left. Within a leaf they come last, after the measured specimens.
TEST(Repartition, SansAucuneValeurDuCotePlusPetitApresLesInconnus) {
    struct Cas {
        const char* nom;
        std::vector<Ligne> lignes;
        Cote coteSansValeur;
        std::vector<std::int32_t> gauche, droite;
    };
    const Cas cas[] = {
        // 2 left, 3 right: the unmeasured one (id 2) goes left, after the measured ones.
        {"plus petit à gauche",
         {{"Z", {X, X}}, {"A", {1}}, {"A", {1}}, {"B", {9}}, {"B", {9}}, {"B", {9}}},
         Cote::Gauche,
         {3, 4, 2},
         {5, 6, 7}},
        // 3 left, 2 right.
        {"plus petit à droite",
         {{"Z", {X, X}}, {"A", {1}}, {"A", {1}}, {"A", {1}}, {"B", {9}}, {"B", {9}}},
         Cote::Droite,
         {3, 4, 5},
         {6, 7, 2}},
        // 2 left, 1 right, both pure: the one unknown on the character joins the left (a
        // tie), which makes 3 against 1, and the unmeasured one goes right.
        {"après les inconnus",
         {{"Z", {X, X}}, {"A", {1, 0}}, {"A", {1, 0}}, {"B", {9, 0}}, {"A", {X, 0}}},
         Cote::Droite,
         {3, 4, 6},
         {5, 2}},
        // 2 and 2: a tie goes left.
        {"égalité",
         {{"A", {1}}, {"Z", {X}}, {"A", {1}}, {"B", {9}}, {"B", {9}}},
         Cote::Gauche,
         {2, 4, 3},
         {5, 6}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto table = Table(c.lignes);
        const PNoeud arbre = NoeudTest(0, 5, Feuille("A"), Feuille("B"));
        for (const Methode m : {Methode::CART, Methode::C45}) {
            const Repartition r = Repartir(arbre.get(), dataset::Liste(table), m);
            EXPECT_EQ(r.noeuds[0].coteSansValeur, c.coteSansValeur);
            EXPECT_EQ(Ids(r, 1), c.gauche);
            EXPECT_EQ(Ids(r, 2), c.droite);
        }
    }
}

TEST(Repartition, ArbreVideEtFeuilleSeule) {
    const auto table = Table({{"A", {1}}, {"B", {X}}, {"A", {2}}});
    const auto l = dataset::Liste(table);
    EXPECT_TRUE(Repartir(nullptr, l, Methode::CART).noeuds.empty());
    EXPECT_EQ(FeuilleDe(Repartir(nullptr, l, Methode::CART), std::vector<double>{1}), -1);

    const PNoeud feuille = Feuille("A");
    const Repartition r = Repartir(feuille.get(), l, Methode::C45);
    ASSERT_EQ(r.noeuds.size(), 1u);
    EXPECT_EQ(Ids(r, 0), (std::vector<std::int32_t>{2, 4, 3}));  // the unmeasured one last
    EXPECT_EQ(r.noeuds[0].sansValeur, 1u);
    EXPECT_EQ(FeuilleDe(r, std::vector<double>{X}), 0);
}

// A child the builders never leave out: what is sent there is dropped, not misfiled.
TEST(Repartition, EnfantManquant) {
    const auto table = Table({{"A", {1}}, {"B", {9}}});
    PNoeud arbre = NoeudTest(0, 5, Feuille("A"), nullptr);
    const Repartition r = Repartir(arbre.get(), dataset::Liste(table), Methode::CART);
    ASSERT_EQ(r.noeuds.size(), 2u);
    EXPECT_EQ(r.noeuds[0].droite, -1);
    EXPECT_EQ(Ids(r, 0), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(FeuilleDe(r, std::vector<double>{9}), -1);
    EXPECT_EQ(FeuilleDe(r, std::vector<double>{1}), 1);
}

TEST(Repartition, CaractereTesteAuDelaDesValeurs) {
    const auto table = Table({{"A", {1, 1}}, {"B", {9}}});
    const PNoeud arbre = NoeudTest(1, 5, Feuille("A"), Feuille("B"));
    EXPECT_EQ(essai::MessageDe<ErreurHorsLimites>([&] { Repartir(arbre.get(), dataset::Liste(table), Methode::CART); }),
              "Argument hors limites");
    const Repartition r = Repartir(arbre.get(), ListeSpecimens{&table[0]}, Methode::CART);
    EXPECT_EQ(essai::MessageDe<ErreurHorsLimites>([&] { FeuilleDe(r, std::vector<double>{1}); }), "Argument hors limites");
}

// A chain of 1000 test nodes on a thread with a 256 KB stack: nothing recurses.
TEST(Repartition, ChaineDeMilleNiveauxSansRecursion) {
    constexpr int Noeuds = 1000;
    std::vector<Ligne> lignes;
    std::vector<std::string> noms;
    for (int j = 0; j <= Noeuds; ++j) noms.push_back("sp " + std::to_string(j));
    for (int j = 0; j <= Noeuds; ++j) lignes.push_back({noms[static_cast<std::size_t>(j)].c_str(), {double(j)}});
    const auto table = Table(lignes);
    PNoeud arbre = Feuille(noms.back());
    for (int j = Noeuds - 1; j >= 0; --j) arbre = NoeudTest(0, j, Feuille(noms[static_cast<std::size_t>(j)]), std::move(arbre));

    Repartition r;
    morvane::essai::SurPile(256u << 10, [&] { r = Repartir(arbre.get(), dataset::Liste(table), Methode::C45); });
    ASSERT_EQ(r.noeuds.size(), 2u * Noeuds + 1);
    // Pre-order: test j at 2j, its leaf "sp j" at 2j + 1, the last leaf at the end.
    for (int j = 0; j < Noeuds; ++j) {
        const NoeudReparti& n = r.noeuds[2 * static_cast<std::size_t>(j)];
        ASSERT_EQ(n.profondeur, j);
        ASSERT_EQ(n.fin - n.debut, static_cast<std::size_t>(Noeuds - j + 1));
        ASSERT_EQ(Ids(r, 2 * static_cast<std::size_t>(j) + 1), (std::vector<std::int32_t>{j + 2}));
    }
    EXPECT_EQ(r.noeuds.back().profondeur, Noeuds);
}

// Seeded tables made for unknown values: blanks, unmeasured specimens, labels equal but
// for case, few distinct values, and the builders' arguments.
struct CasGenere {
    dataset::TableSpecimens table;
    std::vector<double> ecarts;
    bool regrouper;
};

CasGenere Generer(std::uint32_t graine) {
    std::mt19937 gen(graine);
    const auto entier = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(gen); };
    const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(gen) < p; };
    static const char* const etiquettes[] = {"A", "a", "B", "C", "Iris setosa", "iris setosa", "D", "É"};
    CasGenere c;
    const int nbCar = entier(1, 5), nbEsp = entier(2, 6), n = entier(2, 70);
    const double partInconnus = chance(0.2) ? 0.05 : 0.3, partSansValeur = chance(0.3) ? 0 : 0.1;
    const int etendue = entier(2, 12);
    for (int i = 0; i < n; ++i) {
        const char* const espece = etiquettes[entier(0, nbEsp - 1)];
        std::vector<double> valeurs;
        const bool sansValeur = chance(partSansValeur);
        for (int j = 0; j < nbCar; ++j) valeurs.push_back(sansValeur || chance(partInconnus) ? X : entier(0, etendue) / 2.0);
        c.table.Ajouter(espece, valeurs, i + 2);
    }
    static const double ecartsPossibles[] = {0, 0.1, 0.5, 1};
    for (int j = 0; j < nbCar; ++j) c.ecarts.push_back(ecartsPossibles[entier(0, 3)]);
    c.regrouper = chance(0.5);
    return c;
}

// Every node of the replay is the node the builder made from the list the replay hands
// it: building again from that list gives the same subtree, and a test node's split is
// the search's answer there; every leaf's majority is its species; the leaves hold each
// specimen once; FeuilleDe leads each specimen to the leaf that holds it.
struct Bilan {
    std::string ecart;
    int inconnusPlaces = 0, inconnusADroite = 0, sansValeurPlaces = 0;
};

Bilan Verifier(const CasGenere& c, Methode methode) {
    const auto l = dataset::Liste(c.table);
    const std::size_t noms = c.ecarts.size();
    constexpr std::int32_t ProfMax = 1000;
    const auto construire = [&](const ListeSpecimens& liste, std::int32_t prof) {
        return methode == Methode::CART ? ConstruireArbreCART(liste, prof, c.regrouper, Indices(noms), c.ecarts)
                                        : ConstruireArbreC45(liste, prof, c.regrouper, c.ecarts, noms);
    };
    const PNoeud arbre = construire(l, ProfMax);
    std::vector<ListeSpecimens> listes;
    const Repartition r = Repartir(arbre.get(), l, methode, [&](std::size_t i, const ListeSpecimens& liste) {
        listes.resize(i + 1);
        listes[i] = liste;
    });

    Bilan b;
    const auto echec = [&](std::size_t i, const std::string& quoi) {
        b.ecart = "nœud " + std::to_string(i) + " : " + quoi + "\narbre : " + Decrire(arbre.get());
        return b;
    };
    if (listes.size() != r.noeuds.size()) return echec(0, "nœuds non visités");
    for (std::size_t i = 0; i < r.noeuds.size(); ++i) {
        const NoeudReparti& n = r.noeuds[i];
        const PNoeud refait = construire(listes[i], ProfMax - n.profondeur);
        if (Decrire(refait.get()) != Decrire(n.noeud)) return echec(i, "reconstruit " + Decrire(refait.get()));
        if (n.noeud->IsFeuille) {
            const auto feuille = SpecimensDe(r, i);
            if (EspeceMajoritaire(ListeSpecimens(feuille.begin(), feuille.end())) != n.noeud->Espece)
                return echec(i, "majorité");
            continue;
        }
        ListeSpecimens valides;
        for (const dataset::TSpecimen* s : listes[i])
            if (HasCaractereConnu(s->caracteres)) valides.push_back(s);
        std::int32_t idx = -1;
        double seuil = 0;
        if (methode == Methode::CART)
            MeilleurSplit(valides, idx, seuil, c.regrouper, Indices(noms), c.ecarts);
        else
            MeilleurSplitC45(valides, dataset::CaracteresUtilisables(valides, noms), c.regrouper, idx, seuil, c.ecarts);
        if (idx != n.noeud->IndexCaractere || seuil != n.noeud->Seuil) return echec(i, "split");
        b.inconnusPlaces += n.inconnus > 0;
        b.inconnusADroite += n.inconnus > 0 && n.coteInconnus == Cote::Droite;
        b.sansValeurPlaces += n.sansValeur > 0;
    }
    std::multiset<std::int32_t> ids;
    for (std::size_t i = 0; i < r.noeuds.size(); ++i) {
        if (!r.noeuds[i].noeud->IsFeuille) continue;
        for (const dataset::TSpecimen* s : SpecimensDe(r, i)) {
            ids.insert(s->id);
            if (FeuilleDe(r, s->caracteres) != static_cast<std::int32_t>(i)) return echec(i, "FeuilleDe");
        }
    }
    if (ids.size() != c.table.size() || std::set<std::int32_t>(ids.begin(), ids.end()).size() != ids.size())
        return echec(0, "feuilles");
    return b;
}

TEST(Repartition, CommeLeConstructeurSurDesTablesGenerees) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr int tables = 400;
#else
    constexpr int tables = 2000;
#endif
    for (const Methode m : {Methode::CART, Methode::C45}) {
        Bilan total;
        for (int graine = 1; graine <= tables; ++graine) {
            const Bilan b = Verifier(Generer(static_cast<std::uint32_t>(graine)), m);
            // The seed replays the case: Generer(graine).
            ASSERT_EQ(b.ecart, "") << (m == Methode::CART ? "CART" : "C4.5") << ", graine " << graine;
            total.inconnusPlaces += b.inconnusPlaces;
            total.inconnusADroite += b.inconnusADroite;
            total.sansValeurPlaces += b.sansValeurPlaces;
        }
        // The tables do exercise every placement, on both sides.
        EXPECT_GT(total.inconnusPlaces, tables / 2);
        EXPECT_GT(total.inconnusADroite, tables / 20);
        EXPECT_GT(total.sansValeurPlaces, tables / 4);
    }
}

}  // namespace
}  // namespace morvane::tree
