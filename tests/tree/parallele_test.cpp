// Builds on several threads end with the same error as on one; a build stops on request
// with ConstructionAnnulee; the progress count ends at the table's size; the default count
// of threads.
#include <gtest/gtest.h>

#include <chrono>
#include <stop_token>
#include <thread>

#include "commun/erreurs.h"
#include "commun/fils.h"
#include "support/table_generee.h"
#include "tree/arbre_essai.h"
#include "tree/table_importee.h"

namespace morvane::tree {
namespace {

using namespace essai;

TEST(Parallele, MemeErreur) {
    // The gap of c1 is missing; it is first needed below the root.
    const auto t = Table({{"B", {1, 3}}, {"B", {1, 0}}, {"A", {5, 1}}, {"A", {5, 1.2}}, {"C", {5, 2}}});
    const auto l = dataset::Liste(t);
    EXPECT_EQ(MessageDe<ErreurHorsLimites>([&] { ConstruireArbreCART(l, 1000, true, {0, 1}, {0.1}, TousLesFils()); }),
              "Argument hors limites");
    EXPECT_EQ(MessageDe<ErreurHorsLimites>([&] { ConstruireArbreC45(l, 1000, true, {0.1}, 2, TousLesFils()); }),
              "Argument hors limites");
}

TEST(Annulation, ArretDemandeAvantLeDebut) {
    const auto t = Table({{"A", {1}}, {"B", {2}}, {"C", {3}}});
    const auto l = dataset::Liste(t);
    std::stop_source arret;
    arret.request_stop();
    for (const Methode& m : Methodes()) {
        for (OptionsConstruction o : {OptionsConstruction{}, TousLesFils()}) {
            SCOPED_TRACE(testing::Message() << m.nom << " " << o.fils << " fils");
            o.arret = arret.get_token();
            EXPECT_THROW(m.construire(l, 1000, false, {0.1}, o), ConstructionAnnulee);
        }
    }
    EXPECT_STREQ(ConstructionAnnulee().what(), "Construction annulée");
}

TEST(Annulation, ArretPendantLaConstruction) {
    // Stopped as soon as a first specimen has reached its leaf: the build ends with
    // ConstructionAnnulee, or, when it was quicker than the request, with the same tree.
    // Without grouping: species overlap on every character, the tree is deep.
    const dataset::Dataset ds = TableImportee(Parametres(morvane::essai::Forme::Aleatoire, 20000, 20, 200), 0.01);
    const auto l = dataset::Liste(ds.specimens);
    int annulees = 0, finies = 0;
    for (const Methode& m : Methodes()) {
        for (const std::size_t fils : {1, 2}) {
            SCOPED_TRACE(testing::Message() << m.nom << " " << fils << " fils");
            OptionsConstruction o;
            o.fils = fils;
            o.progression = std::make_shared<Progression>();
            std::stop_source arret;
            o.arret = arret.get_token();
            std::jthread veilleur([&, p = o.progression](std::stop_token fin) {
                while (!fin.stop_requested() && p->places == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
                arret.request_stop();
            });
            std::string resultat;
            try {
                resultat = Resultat([&] { return m.construire(l, 1000, false, ds.minecarts, o); });
            } catch (const ConstructionAnnulee&) {
                resultat = "annulée";
            }
            veilleur.request_stop();
            if (resultat != "annulée") {
                OptionsConstruction un;
                un.fils = 1;
                EXPECT_EQ(resultat, Resultat([&] { return m.construire(l, 1000, false, ds.minecarts, un); }));
            } else {
                EXPECT_LT(o.progression->places, l.size());
            }
            ++(resultat == "annulée" ? annulees : finies);
        }
    }
    // A build of this size takes far longer than the request: the four of them stop.
    EXPECT_EQ(annulees, 4) << finies << " finies";
}

TEST(Progression, ChaqueSpecimenUneFois) {
    // Specimens without any value, a depth budget that ends in mixed leaves.
    const auto t = Table({{"A", {1, X}}, {"A", {2, 5}}, {"B", {3, 6}}, {"B", {X, X}}, {"C", {9, 9}}, {"C", {8, X}}});
    const auto l = dataset::Liste(t);
    for (const Methode& m : Methodes()) {
        for (const std::int32_t ProfMax : {1000, 1, 0}) {
            for (OptionsConstruction o : {OptionsConstruction{}, TousLesFils()}) {
                SCOPED_TRACE(testing::Message() << m.nom << " ProfMax " << ProfMax << ", " << o.fils << " fils");
                o.progression = std::make_shared<Progression>();
                o.progression->places = 99;
                m.construire(l, ProfMax, false, {0.1, 0.1}, o);
                EXPECT_EQ(o.progression->total, l.size());
                EXPECT_EQ(o.progression->places, l.size());
            }
        }
    }
}

TEST(Fils, ParDefaut) {
    const char* avant = std::getenv("MORVANE_THREADS");
    const std::string sauve = avant ? avant : "";
    ::unsetenv("MORVANE_THREADS");
    const std::size_t coeurs = commun::FilsDeCalcul();
    EXPECT_GE(coeurs, 1u);
    const struct {
        const char* valeur;
        std::size_t attendu;
    } cas[] = {{"3", 3}, {"1", 1}, {"0", coeurs}, {"-2", coeurs}, {"deux", coeurs}, {"2x", coeurs}, {"", coeurs}};
    for (const auto& c : cas) {
        ::setenv("MORVANE_THREADS", c.valeur, 1);
        EXPECT_EQ(commun::FilsDeCalcul(), c.attendu) << c.valeur;
        // A count asked for is taken as it is, and the process's count goes before the
        // environment's, until it is taken back.
        EXPECT_EQ(commun::FilsDeCalcul(5), 5u) << c.valeur;
        commun::FixerFilsDuProcessus(2);
        EXPECT_EQ(commun::FilsDeCalcul(), 2u) << c.valeur;
        EXPECT_EQ(commun::FilsDeCalcul(7), 7u) << c.valeur;
        commun::FixerFilsDuProcessus(0);
        EXPECT_EQ(commun::FilsDeCalcul(), c.attendu) << c.valeur;
    }
    if (avant)
        ::setenv("MORVANE_THREADS", sauve.c_str(), 1);
    else
        ::unsetenv("MORVANE_THREADS");
}

}  // namespace
}  // namespace morvane::tree
