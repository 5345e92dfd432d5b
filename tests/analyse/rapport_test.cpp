// These tests check the key report on the iris keys, on small tables where each reason for
// a leaf shows, on unknown values that move specimens across a couplet, and on a chain of
// 1000 couplets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyse/rapport.h"
#include "app/cle_generee.h"
#include "app/commande_import.h"
#include "app/rapport_cle.h"
#include "dataset/caracteres.h"
#include "dataset/import.h"
#include "support/pile.h"
#include "tree/c45.h"
#include "tree/cart.h"

namespace morvane::analyse {
namespace {

const text::Regional Francais{",", "fr"};

dataset::Dataset Iris() {
    dataset::Dataset ds;
    EXPECT_TRUE(app::ImporterFichier(ds, MORVANE_SOURCE_DIR "/examples/iris.csv", Francais).reussi);
    return ds;
}

// Table reads CSV text and sets its usable characters and default gaps, as the import command does.
dataset::Dataset Table(const std::string& csv) {
    dataset::Dataset ds;
    EXPECT_FALSE(dataset::ImporterOctets(ds, csv, Francais).rejet);
    const auto l = dataset::Liste(ds.specimens);
    ds.CaracteresOK = dataset::CaracteresUtilisables(l, ds.mesures.size());
    dataset::CalculerMinEcarts(l, ds.minecarts);
    return ds;
}

RapportCle Rapport(const dataset::Dataset& ds, tree::Methode methode, bool regrouper = true) {
    app::OptionsGeneration o;
    o.regles.methode = methode;
    o.regles.regrouperEspeces = regrouper;
    return app::RapportDeCle(*app::ConstruireCle(ds, o), Francais);
}

const char* Nom(tree::Methode m) { return m == tree::Methode::CART ? "CART" : "C4.5"; }

class ParMethode : public testing::TestWithParam<tree::Methode> {};
INSTANTIATE_TEST_SUITE_P(Methodes, ParMethode, testing::Values(tree::Methode::CART, tree::Methode::C45),
                         [](const auto& info) { return info.param == tree::Methode::CART ? "CART" : "C45"; });

// The species indices of iris follow the order of SpeciesList.
constexpr std::size_t Setosa = 0, Versicolor = 1, Virginica = 2;

TEST_P(ParMethode, IrisParDefautVersicolorAbsenteEn1Prime) {
    const RapportCle r = Rapport(Iris(), GetParam());
    EXPECT_EQ(ResumeRapport(r), std::string("Clé ") + Nom(GetParam()) +
                                    " : 1 couplet, 2 espèces nommées sur 3 ; Iris versicolor absente de la clé (voir "
                                    "« Rapport de la clé »)");
    EXPECT_EQ(r.especesTable, 3u);
    EXPECT_EQ(r.especesNommees, 2u);
    EXPECT_EQ(r.specimens, 150u);
    EXPECT_EQ(r.profondeur, 1);
    EXPECT_FALSE(r.raisonCleVide);

    ASSERT_EQ(r.feuilles.size(), 2u);
    EXPECT_EQ(r.feuilles[0].branche, "1");
    EXPECT_EQ(r.feuilles[0].espece, "Iris setosa");
    ASSERT_EQ(r.feuilles[0].effectifs.size(), 1u);
    EXPECT_EQ(r.feuilles[1].branche, "1'");
    EXPECT_EQ(r.feuilles[1].espece, "Iris virginica");
    EXPECT_EQ(r.feuilles[1].indiceEspece, Virginica);
    ASSERT_EQ(r.feuilles[1].effectifs.size(), 2u);
    EXPECT_EQ(r.feuilles[1].effectifs[0].espece, Versicolor);
    EXPECT_EQ(r.feuilles[1].effectifs[0].specimens, 50u);
    EXPECT_EQ(r.feuilles[1].effectifs[1].espece, Virginica);
    EXPECT_EQ(r.feuilles[1].effectifs[1].specimens, 50u);

    ASSERT_EQ(r.absentes.size(), 1u);
    EXPECT_EQ(r.absentes[0].espece, Versicolor);
    EXPECT_EQ(r.absentes[0].feuilles, std::vector<std::size_t>{1});

    // Versicolor has 50 specimens on lines 52 to 101. The first 20 are listed, and the count is whole.
    ASSERT_EQ(r.malMenes.size(), 1u);
    EXPECT_EQ(r.malMenes[0].espece, Versicolor);
    EXPECT_EQ(r.malMenes[0].vers, Virginica);
    EXPECT_EQ(r.malMenes[0].nombre, 50u);
    std::vector<std::int32_t> ids;
    for (std::int32_t id = 52; id < 72; ++id) ids.push_back(id);
    EXPECT_EQ(r.malMenes[0].ids, ids);

    ASSERT_EQ(r.melanges.size(), 1u);
    EXPECT_EQ(r.melanges[0].feuille, 1u);
    EXPECT_EQ(r.melanges[0].diagnostic.raison, Raison::RegroupementBloque);
    ASSERT_EQ(r.melanges[0].paires.size(), 1u);
    EXPECT_EQ(r.melanges[0].paires[0].a, Versicolor);
    EXPECT_EQ(r.melanges[0].paires[0].b, Virginica);
    EXPECT_EQ(r.melanges[0].paires[0].caracteresCommuns, 4u);
    EXPECT_TRUE(r.melanges[0].paires[0].separees.empty());

    ASSERT_EQ(r.couplets.size(), 1u);
    const MargeCouplet& c = r.couplets[0];
    EXPECT_EQ(c.numero, 1);
    EXPECT_EQ(c.caractere, 2);
    EXPECT_EQ(c.seuil, 1.9);
    EXPECT_EQ(c.gauche.min, 1.0);
    EXPECT_EQ(c.gauche.max, 1.9);
    EXPECT_EQ(c.droite.min, 3.0);
    EXPECT_EQ(c.droite.max, 6.9);
    EXPECT_EQ(c.gauche.specimens, 50u);
    EXPECT_EQ(c.gauche.especes, 1u);
    EXPECT_EQ(c.droite.specimens, 100u);
    EXPECT_EQ(c.droite.especes, 2u);
    EXPECT_EQ(c.marge, 3.0 - 1.9);
    EXPECT_EQ(c.ecartMinimal, 0.29);
    EXPECT_EQ(c.inconnus, 0u);
    EXPECT_EQ(c.sansValeur, 0u);
}

TEST_P(ParMethode, IrisSansRegroupementAucuneEspeceAbsente) {
    const RapportCle r = Rapport(Iris(), GetParam(), false);
    EXPECT_TRUE(r.absentes.empty());
    EXPECT_EQ(r.especesNommees, 3u);
    EXPECT_EQ(r.couplets.size(), 16u);
    EXPECT_EQ(r.profondeur, 12);
    // One versicolor (line 72) stays with virginica where no threshold leaves the gaps.
    ASSERT_EQ(r.malMenes.size(), 1u);
    EXPECT_EQ(r.malMenes[0].ids, std::vector<std::int32_t>{72});
    ASSERT_EQ(r.melanges.size(), 1u);
    EXPECT_EQ(r.feuilles[r.melanges[0].feuille].branche, "16'");
    EXPECT_EQ(r.melanges[0].diagnostic.raison, Raison::EcartsBloquent);
    EXPECT_EQ(ResumeRapport(r), std::string("Clé ") + Nom(GetParam()) +
                                    " : 16 couplets, 3 espèces nommées sur 3 ; 1 spécimen mené à une autre espèce "
                                    "(voir « Rapport de la clé »)");
    // Every couplet is numbered once, in key order, and every specimen is in exactly one leaf.
    std::size_t total = 0;
    for (const Feuille& f : r.feuilles) total += f.specimens;
    EXPECT_EQ(total, 150u);
    for (std::size_t i = 0; i < r.couplets.size(); ++i) EXPECT_EQ(r.couplets[i].numero, static_cast<int>(i) + 1);
}

// A and C overlap on c0, which parts them from B, and that test is the root's only admissible
// one. A's last specimen lacks c0: the builder sends it to the purer side, B's, where nothing
// can part it from B, so the key leads it to B. The key's ranges leave it out of the couplet
// (its value is unknown there), but the leaf counts it.
const char* const TableInconnus =
    "genre;espece;c0;c1;c2\n"
    "G;A;1;5;1\n"
    "G;A;1,2;5;1,1\n"
    "G;A;1,4;5;1,2\n"
    "G;C;1,1;5;3\n"
    "G;C;1,3;5;3,1\n"
    "G;C;1,5;5;3,2\n"
    "G;B;9;5;5\n"
    "G;B;9;5;5,1\n"
    "G;B;9;5;5,2\n"
    "G;A;/;;5,1\n";

TEST_P(ParMethode, LesInconnusPassentDeLAutreCoteDuCouplet) {
    const RapportCle r = Rapport(Table(TableInconnus), GetParam());
    ASSERT_EQ(r.couplets.size(), 2u);
    const MargeCouplet& racine = r.couplets[0];
    EXPECT_EQ(racine.caractere, 0);
    EXPECT_EQ(racine.seuil, 1.5);
    EXPECT_EQ(racine.inconnus, 1u);
    EXPECT_EQ(racine.coteInconnus, tree::Cote::Droite);
    EXPECT_EQ(racine.droite.specimens, 4u);  // The build counts B's three and A's last.
    EXPECT_EQ(racine.droite.especes, 2u);
    EXPECT_EQ(racine.droite.min, 9.0);  // The key prints B's values only.
    EXPECT_EQ(racine.droite.max, 9.0);

    const Feuille& droite = r.feuilles[0];  // The key shows lead 1' before couplet 2.
    EXPECT_EQ(droite.branche, "1'");
    EXPECT_EQ(droite.espece, "G B");
    ASSERT_EQ(r.malMenes.size(), 1u);
    EXPECT_EQ(r.especes[r.malMenes[0].espece], "G A");
    EXPECT_EQ(r.especes[r.malMenes[0].vers], "G B");
    EXPECT_EQ(r.malMenes[0].ids, std::vector<std::int32_t>{11});
    EXPECT_TRUE(r.absentes.empty());

    // B and that specimen share c2 only, and there B spans 5 to 5.2 around its 5.1. Only
    // cutting B with no gap would part them.
    ASSERT_EQ(r.melanges.size(), 1u);
    EXPECT_EQ(r.melanges[0].diagnostic.raison, Raison::RegroupementEtEcarts);
    ASSERT_EQ(r.melanges[0].paires.size(), 1u);
    EXPECT_EQ(r.melanges[0].paires[0].caracteresCommuns, 1u);
    EXPECT_TRUE(r.melanges[0].paires[0].separees.empty());

    const std::string texte = TexteRapport(r, ",");
    EXPECT_NE(texte.find("    1 spécimen sans valeur de ce caractère placé en 1'\n"), std::string::npos) << texte;
    EXPECT_NE(texte.find("    1' : [9 ; 9], 4 spécimens, 2 espèces\n"), std::string::npos) << texte;
}

// Each species lacks one character, so nothing is usable, and the empty key says why.
TEST_P(ParMethode, AucunCaractereUtilisable) {
    const RapportCle r = Rapport(Table("genre;espece;c0;c1;c2\n"
                                       "G;a;;1;1\nG;a;;2;2\n"
                                       "G;b;1;;1\nG;b;2;;2\n"
                                       "G;c;1;1;\nG;c;2;2;\n"),
                                 GetParam());
    ASSERT_TRUE(r.raisonCleVide);
    EXPECT_EQ(r.raisonCleVide->raison, Raison::AucunCaractereUtilisable);
    const std::string phrase =
        "Aucun caractère utilisable : chaque caractère manque pour au moins une espèce (c0 : G a ; c1 : G b ; c2 : G c)";
    EXPECT_EQ(PhraseRaison(r, *r.raisonCleVide), phrase);
    EXPECT_EQ(TexteRapport(r, ",").substr(0, phrase.size() + 1), phrase + "\n");
    EXPECT_EQ(ResumeRapport(r), std::string("Clé ") + Nom(GetParam()) +
                                    " vide. Aucun caractère utilisable : chaque caractère manque pour au moins une "
                                    "espèce (voir « Rapport de la clé »)");
    ASSERT_EQ(r.feuilles.size(), 1u);
    EXPECT_EQ(r.feuilles[0].branche, "0");
    EXPECT_EQ(r.absentes.size(), 2u);
    EXPECT_TRUE(r.couplets.empty());
}

// Two species overlap, so every cut splits one of them and grouping allows none.
TEST_P(ParMethode, LeRegroupementBloqueChaqueTest) {
    const auto ds = Table("genre;espece;c0;c1;c2\n"
                          "G;a;1;1;1\nG;a;3;3;3\nG;a;5;5;5\n"
                          "G;b;2;2;2\nG;b;4;4;4\nG;b;6;6;6\n");
    const RapportCle r = Rapport(ds, GetParam());
    ASSERT_TRUE(r.raisonCleVide);
    EXPECT_EQ(r.raisonCleVide->raison, Raison::RegroupementBloque);
    EXPECT_EQ(PhraseRaison(r, *r.raisonCleVide),
              "Aucun test admissible : avec le regroupement des espèces, chaque test partage au moins une espèce ; "
              "décochez l'option ou réduisez les écarts");
    ASSERT_EQ(r.melanges.size(), 1u);
    EXPECT_EQ(r.melanges[0].diagnostic.raison, Raison::RegroupementBloque);

    const RapportCle sans = Rapport(ds, GetParam(), false);
    EXPECT_FALSE(sans.raisonCleVide);
    EXPECT_TRUE(sans.absentes.empty());
}

// The report says why a leaf holds several species, and each reason has a table of its own.
TEST(Rapport, RaisonsDUneFeuille) {
    struct Cas {
        const char* nom;
        const char* csv;
        bool regrouper;
        std::int32_t profondeur;  // This is the build's budget.
        Raison raison;
        const char* phrase;
    };
    const Cas cas[] = {
        {"budget épuisé", "genre;espece;c0;c1;c2\nG;a;1;1;1\nG;b;9;9;9\n", true, 0, Raison::ProfondeurEpuisee,
         "Profondeur maximale atteinte : la clé s'arrête après 0 couplet"},
        {"aucune valeur", "genre;espece;c0;c1;c2\nG;a;;;\nG;b;;;\n", true, 1000, Raison::AucuneValeurConnue,
         "Aucune valeur connue : aucun de ces spécimens n'a de valeur mesurée"},
        {"une espèce mesurée", "genre;espece;c0;c1;c2\nG;a;1;1;1\nG;a;2;2;2\nG;b;;;\n", true, 1000,
         Raison::UneSeuleEspece,
         "Une seule espèce mesurée : les spécimens mesurés sont tous d'une même espèce ; l'autre n'a aucune valeur "
         "connue et suit le côté le moins nombreux de chaque couplet"},
        // The values 1 and 1.05 face 1.02 with the gap 0.1: only dropping both the grouping and
        // the gap lets a cut part them.
        {"regroupement et écarts", "genre;espece;c0;c1;c2\nG;a;1;1;1\nG;a;1,05;1,05;1,05\nG;b;1,02;1,02;1,02\n", true,
         1000, Raison::RegroupementEtEcarts,
         "Aucun test admissible : chaque test partage au moins une espèce ou ne laisse pas l'écart minimal ; décochez "
         "l'option et réduisez les écarts"},
        {"écarts", "genre;espece;c0;c1;c2\nG;a;1;1;1\nG;b;1,05;1,05;1,05\n", true, 1000, Raison::EcartsBloquent,
         "Aucun test admissible : aucun seuil ne laisse entre les deux côtés l'écart minimal du caractère ; réduisez "
         "les écarts"},
        {"écarts sans regroupement", "genre;espece;c0;c1;c2\nG;a;1;1;1\nG;b;1,05;1,05;1,05\n", false, 1000,
         Raison::EcartsBloquent,
         "Aucun test admissible : aucun seuil ne laisse entre les deux côtés l'écart minimal du caractère ; réduisez "
         "les écarts"},
        {"mêmes valeurs", "genre;espece;c0;c1;c2\nG;a;1;1;1\nG;b;1;1;1\n", false, 1000, Raison::AucuneCoupure,
         "Aucun test possible : sur chaque caractère utilisable, les spécimens mesurés ont tous la même valeur"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto ds = Table(c.csv);
        for (const tree::Methode m : {tree::Methode::CART, tree::Methode::C45}) {
            const auto l = dataset::Liste(ds.specimens);
            const tree::PNoeud arbre =
                m == tree::Methode::CART
                    ? tree::ConstruireArbreCART(l, c.profondeur, c.regrouper, ds.CaracteresOK, ds.minecarts)
                    : tree::ConstruireArbreC45(l, c.profondeur, c.regrouper, ds.minecarts, ds.mesures.size());
            tree::ReglesConstruction p;
            p.methode = m;
            p.regrouperEspeces = c.regrouper;
            p.caracteresOK = ds.CaracteresOK;
            p.ecarts = ds.minecarts;
            p.profondeurMaximale = c.profondeur;
            const RapportCle r = CalculerRapport(arbre.get(), ds, p, true, Francais);
            ASSERT_TRUE(r.raisonCleVide);
            EXPECT_EQ(r.raisonCleVide->raison, c.raison);
            EXPECT_EQ(PhraseRaison(r, *r.raisonCleVide), c.phrase);
            ASSERT_EQ(r.melanges.size(), 1u);
            EXPECT_EQ(r.melanges[0].diagnostic.raison, c.raison);
        }
    }
}

// The pairs of a leaf that the budget stopped are separated where the builders' gap test
// would pass, at the same precision. The values 1.2 and 1.3 leave exactly the gap 0.1 and
// pass, and 1.1 and 1.2 do not.
TEST(Rapport, PairesSepareesParLeTestDEcart) {
    const auto ds = Table("genre;espece;Longueur;Largeur;Hauteur;Poils\n"
                          "G;a;1;1,1;5;1\nG;a;1,2;1,1;6;\n"
                          "G;b;1,3;1,2;5,5;\nG;b;1,4;1,2;7;\n");
    const tree::PNoeud arbre = tree::ConstruireArbreCART(dataset::Liste(ds.specimens), 0, true, ds.CaracteresOK, ds.minecarts);
    tree::ReglesConstruction p;
    p.caracteresOK = ds.CaracteresOK;
    p.ecarts = {0.1, 0.1, 0, 0};
    p.profondeurMaximale = 0;
    const RapportCle r = CalculerRapport(arbre.get(), ds, p, true, Francais);
    ASSERT_EQ(r.melanges.size(), 1u);
    ASSERT_EQ(r.melanges[0].paires.size(), 1u);
    const Paire& paire = r.melanges[0].paires[0];
    EXPECT_EQ(paire.caracteresCommuns, 3u);  // Poils is measured on a only.
    ASSERT_EQ(paire.separees.size(), 1u);
    EXPECT_EQ(paire.separees[0].caractere, 0);
    EXPECT_EQ(paire.separees[0].distance, 1.3 - 1.2);
    EXPECT_NE(TexteRapport(r, ",").find("    G a et G b : séparées par Longueur (distance 0,1)\n"), std::string::npos);
}

// Labels that differ only in case are one species of SpeciesList, so no leaf "misleads" them.
TEST(Rapport, EspecesAuxCassesDifferentes) {
    const auto ds = Table("genre;espece;c0;c1;c2\n"
                          "Iris;setosa;1;1;1\niris;Setosa;1,1;1;1\nIris;setosa;1,2;1;1\n"
                          "Iris;virginica;5;5;5\nIris;virginica;6;6;6\n");
    const RapportCle r = Rapport(ds, tree::Methode::CART);
    EXPECT_EQ(r.especes, (std::vector<std::string>{"Iris setosa", "Iris virginica"}));
    EXPECT_TRUE(r.malMenes.empty());
    EXPECT_TRUE(r.melanges.empty());
    EXPECT_EQ(r.feuilles[0].effectifs.size(), 1u);
    EXPECT_EQ(r.feuilles[0].effectifs[0].specimens, 3u);
}

// A chain of 1000 couplets (the deepest a builder makes) is reported on a thread with half
// the main thread's stack. Only the key's couplets recurse there, as the key's text does.
TEST(Rapport, ChaineDeMilleCouplets) {
    constexpr int Couplets = 1000;
    dataset::Dataset ds;
    ds.mesures = {"Longueur", "Largeur", "Hauteur"};
    for (int j = 0; j <= Couplets; ++j) {
        ds.SpeciesList.push_back("sp " + std::to_string(j));
        ds.specimens.Ajouter(ds.SpeciesList.back(), {double(j), 1, 1}, j + 2);
    }
    tree::PNoeud arbre = std::make_unique<tree::TNoeud>();
    arbre->IsFeuille = true;
    arbre->Espece = ds.SpeciesList.back();
    for (int j = Couplets - 1; j >= 0; --j) {
        auto feuille = std::make_unique<tree::TNoeud>();
        feuille->IsFeuille = true;
        feuille->Espece = ds.SpeciesList[static_cast<std::size_t>(j)];
        auto test = std::make_unique<tree::TNoeud>();
        test->IndexCaractere = 0;
        test->Seuil = j;
        test->Gauche = std::move(feuille);
        test->Droite = std::move(arbre);
        arbre = std::move(test);
    }
    RapportCle r;
    std::string texte;
    morvane::essai::SurPile(4u << 20, [&] {
        tree::ReglesConstruction parametres;
        parametres.ecarts = {0, 0, 0};
        parametres.caracteresOK = {0, 1, 2};
        r = CalculerRapport(arbre.get(), ds, parametres, true, Francais);
        texte = TexteRapport(r, ",");
    });
    EXPECT_EQ(r.couplets.size(), static_cast<std::size_t>(Couplets));
    EXPECT_EQ(r.profondeur, Couplets);
    ASSERT_EQ(r.feuilles.size(), static_cast<std::size_t>(Couplets) + 1);
    EXPECT_EQ(r.feuilles[0].branche, "1");
    EXPECT_EQ(r.feuilles[999].branche, "1000");
    EXPECT_EQ(r.feuilles[1000].branche, "1000'");
    EXPECT_EQ(r.couplets[999].gauche.min, 999.0);
    EXPECT_EQ(r.couplets[999].droite.specimens, 1u);
    EXPECT_EQ(r.especesNommees, static_cast<std::size_t>(Couplets) + 1);
    EXPECT_TRUE(r.melanges.empty());
    EXPECT_NE(texte.find("  1000' → sp 1000 : 1 spécimen (sp 1000 1)\n"), std::string::npos);
}

}  // namespace
}  // namespace morvane::analyse
