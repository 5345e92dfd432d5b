// The report of a tolerant key, its curation list, and the automatic choice of the tolerance.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "analyse/choix_tolerance.h"
#include "analyse/rapport.h"
#include "app/cle_generee.h"
#include "app/commande_import.h"
#include "app/rapport_cle.h"
#include "dataset/caracteres.h"
#include "dataset/import.h"
#include "support/table_generee.h"
#include "tree/regles_construction.h"

namespace morvane::analyse {
namespace {

const text::Regional Francais{",", "fr"};

// Two species of twenty, far apart on Longueur, but the specimen of line 27 (a b) was
// measured as an a: it closes the only gap of the exact key.
dataset::Dataset UnSpecimenMalMesure() {
    std::string csv = "genre;espece;Longueur;Largeur;Hauteur\n";
    for (int i = 0; i < 20; ++i) csv += "G;a;" + std::to_string(10 + i) + ";5;1\n";
    for (int i = 0; i < 20; ++i) csv += "G;b;" + std::to_string(i == 5 ? 12 : 30 + i) + ";5;1\n";
    dataset::Dataset ds;
    EXPECT_TRUE(app::ImporterOctets(ds, csv, Francais).reussi);
    ds.minecarts = {0.5, 0.5, 0.5};
    return ds;
}

std::shared_ptr<const app::CleGeneree> Cle(const dataset::Dataset& ds, tree::Methode m, double tolerance) {
    app::OptionsGeneration o;
    o.regles.methode = m;
    o.regles.tolerance = tolerance;
    return app::ConstruireCle(ds, o);
}

TEST(RapportTolerant, LeSpecimenMalMesureEstAVerifier) {
    const dataset::Dataset ds = UnSpecimenMalMesure();
    for (const tree::Methode m : {tree::Methode::CART, tree::Methode::C45}) {
        const RapportCle exacte = app::RapportDeCle(*Cle(ds, m, 0), Francais);
        EXPECT_TRUE(exacte.raisonCleVide);
        EXPECT_TRUE(exacte.exceptionnels.empty());
        EXPECT_EQ(TexteRapport(exacte, ",").find("exceptionnel"), std::string::npos);

        const RapportCle r = app::RapportDeCle(*Cle(ds, m, 0.05), Francais);
        EXPECT_FALSE(r.raisonCleVide);
        EXPECT_EQ(r.especesNommees, 2u);
        ASSERT_EQ(r.exceptionnels.size(), 1u);
        const Exceptionnel& e = r.exceptionnels[0];
        EXPECT_EQ(e.couplet, 1);
        EXPECT_EQ(e.id, 27);
        EXPECT_EQ(r.especes[e.espece], "G b");
        EXPECT_EQ(e.caractere, 0);
        EXPECT_EQ(e.valeur, 12);
        EXPECT_FALSE(e.droite);  // its value belongs to lead 1, its species to lead 1'
        const std::string texte = TexteRapport(r, ",");
        EXPECT_NE(texte.find("  Tolérance : 5 %\n  Facteur des écarts : 1\n  Spécimens exceptionnels : 1\n"),
                  std::string::npos)
            << texte;
        EXPECT_NE(texte.find("Spécimens exceptionnels, à vérifier\n  1 : ligne 27, G b, Longueur 12 (valeur de 1)\n"),
                  std::string::npos)
            << texte;
        EXPECT_NE(ResumeRapport(r).find("tolérance 5 %, 1 spécimen exceptionnel"), std::string::npos) << ResumeRapport(r);
    }
}

// Every pair is tried in order; the best cross-validated accuracy wins, then fewer
// couplets, the larger gap factor and the smaller tolerance.
TEST(ChoixTolerance, EssaieChaquePaireEtGardeLaMeilleure) {
    const dataset::Dataset ds = UnSpecimenMalMesure();
    const tree::ReglesConstruction regles = app::ReglesDeLaTable(ds, {});
    OptionsValidation v;
    v.plis = PlisDuChoix;
    const ChoixTolerance choix = ChoisirTolerance(dataset::Liste(ds.specimens), ds.mesures, regles, v);
    ASSERT_EQ(choix.essais.size(), std::size(TolerancesEssayees) * std::size(FacteursEssayes));
    EXPECT_EQ(choix.essais[1].tolerance, 0);
    EXPECT_EQ(choix.essais[1].facteurEcarts, 0.5);
    EXPECT_EQ(choix.essais[4].tolerance, 0.01);
    // The exact key is empty at every factor; from 5 % on, the key on the whole table names
    // both species. In the folds of 32 specimens, 5 % allows no exception: the
    // cross-validation needs 10 %, and the full gaps leave some held-out values between
    // the two ranges.
    EXPECT_EQ(choix.essais[0].couplets, 0u);
    EXPECT_EQ(choix.essais[12].couplets, 1u);
    const EssaiTolerance& e = choix.essais[choix.choisi];
    EXPECT_EQ(e.couplets, 1u);
    EXPECT_EQ(e.corrects, 38u);
    for (const EssaiTolerance& autre : choix.essais) EXPECT_LE(autre.corrects, e.corrects);
    // Among the pairs as good, the first by the tie rule: the larger gap factor, then the
    // smaller tolerance.
    EXPECT_EQ(e.facteurEcarts, 0.5);
    EXPECT_EQ(e.tolerance, 0.1);
    EXPECT_EQ(choix.regles.tolerance, 0.1);
    EXPECT_EQ(choix.regles.facteurEcarts, 0.5);
}

// Species that nothing separates: every pair ties, and the exact key with its full gaps wins.
TEST(ChoixTolerance, ToutEgalLaCleExacte) {
    std::string csv = "genre;espece;a;b;c\n";
    for (int i = 0; i < 12; ++i) csv += std::string("G;") + (i % 2 ? "x" : "y") + ";1;2;3\n";
    dataset::Dataset ds;
    ASSERT_TRUE(app::ImporterOctets(ds, csv, Francais).reussi);
    const tree::ReglesConstruction regles = app::ReglesDeLaTable(ds, {});
    OptionsValidation v;
    v.plis = 3;
    const ChoixTolerance choix = ChoisirTolerance(dataset::Liste(ds.specimens), ds.mesures, regles, v);
    EXPECT_EQ(choix.choisi, 0u);
    EXPECT_EQ(choix.regles.tolerance, 0);
    EXPECT_EQ(choix.regles.facteurEcarts, 1);
}

// The kept key of the automatic choice carries the pairs it tried to its report.
TEST(ChoixTolerance, IrisEnAutomatique) {
    dataset::Dataset ds;
    ASSERT_TRUE(app::ImporterFichier(ds, MORVANE_SOURCE_DIR "/examples/iris.csv", Francais).reussi);
    app::OptionsGeneration o;
    o.toleranceAutomatique = true;
    const auto cle = app::ConstruireCle(ds, o);
    const RapportCle r = app::RapportDeCle(*cle, Francais);
    EXPECT_EQ(r.essais.size(), 32u);
    EXPECT_EQ(r.especesNommees, 3u);
    EXPECT_LE(r.couplets.size(), 3u);
    EXPECT_GT(r.regles.tolerance, 0);
    EXPECT_FALSE(r.exceptionnels.empty());
    const std::string texte = TexteRapport(r, ",");
    EXPECT_NE(texte.find("Choix automatique de la tolérance (validation croisée)\n"), std::string::npos);
    EXPECT_NE(texte.find("(choix automatique)"), std::string::npos);
}

// The choice on a generated table is the one that each pair, built and cross-validated on
// its own, gives: the same figures for every pair, and the same pair kept.
TEST(ChoixTolerance, CommeChaquePaireSeule) {
    essai::ParametresTable p;
    p.forme = essai::Forme::Morphometrie;
    p.specimens = 1200;
    p.caracteres = 6;
    p.especes = 24;
    dataset::Dataset ds;
    ASSERT_TRUE(app::ImporterOctets(ds, essai::TableCSV(p), Francais).reussi);
    const ListeSpecimens tous = dataset::Liste(ds.specimens);
    for (const tree::Methode m : {tree::Methode::CART, tree::Methode::C45}) {
        SCOPED_TRACE(m == tree::Methode::CART ? "CART" : "C4.5");
        tree::ReglesConstruction regles = app::ReglesDeLaTable(ds, {});
        regles.methode = m;
        OptionsValidation v;
        v.plis = PlisDuChoix;
        const ChoixTolerance choix = ChoisirTolerance(tous, ds.mesures, regles, v);
        ASSERT_EQ(choix.essais.size(), std::size(TolerancesEssayees) * std::size(FacteursEssayes));
        std::set<std::size_t> exactitudes;
        std::size_t k = 0;
        for (const double tolerance : TolerancesEssayees)
            for (const double facteur : FacteursEssayes) {
                tree::ReglesConstruction r = regles;
                r.tolerance = tolerance;
                r.facteurEcarts = facteur;
                const tree::PNoeud arbre = tree::ConstruireArbre(tous, r);
                std::size_t couplets = 0;
                std::set<std::string> nommees;
                std::vector<const tree::TNoeud*> pile{arbre.get()};
                while (!pile.empty()) {
                    const tree::TNoeud* n = pile.back();
                    pile.pop_back();
                    if (n->IsFeuille) {
                        if (!n->Espece.empty()) nommees.insert(n->Espece);
                        continue;
                    }
                    ++couplets;
                    pile.push_back(n->Gauche.get());
                    pile.push_back(n->Droite.get());
                }
                const ResultatValidation validation = Valider(tous, ds.mesures, r, v);
                const EssaiTolerance& e = choix.essais[k++];
                EXPECT_EQ(e.tolerance, tolerance);
                EXPECT_EQ(e.facteurEcarts, facteur);
                EXPECT_EQ(e.couplets, couplets) << tolerance << " " << facteur;
                EXPECT_EQ(e.especesNommees, nommees.size()) << tolerance << " " << facteur;
                EXPECT_EQ(e.corrects, validation.total.corrects) << tolerance << " " << facteur;
                EXPECT_EQ(e.total, validation.total.total()) << tolerance << " " << facteur;
                exactitudes.insert(e.corrects);
            }
        // The pairs do not all score alike, so that the choice is a real one.
        EXPECT_GT(exactitudes.size(), 1u);
        for (const EssaiTolerance& e : choix.essais) EXPECT_LE(e.corrects, choix.essais[choix.choisi].corrects);
        EXPECT_EQ(choix.regles.tolerance, choix.essais[choix.choisi].tolerance);
        EXPECT_EQ(choix.regles.facteurEcarts, choix.essais[choix.choisi].facteurEcarts);
    }
}

// The choice counts its steps where a window can read them: the keys on the whole list,
// then each fold, up to its total.
TEST(ChoixTolerance, CompteSesEtapes) {
    const dataset::Dataset ds = UnSpecimenMalMesure();
    const tree::ReglesConstruction regles = app::ReglesDeLaTable(ds, {});
    for (const std::size_t fils : {std::size_t{1}, std::size_t{3}}) {
        OptionsValidation v;
        v.plis = 4;
        v.fils = fils;
        const auto progression = std::make_shared<tree::Progression>();
        progression->places = 99;
        ChoisirTolerance(dataset::Liste(ds.specimens), ds.mesures, regles, v, {}, progression);
        EXPECT_EQ(progression->total, 5u) << fils;
        EXPECT_EQ(progression->places, 5u) << fils;
    }
}

}  // namespace
}  // namespace morvane::analyse
