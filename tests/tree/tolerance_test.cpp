// The tolerant builder: the rule of each couplet checked from the build's own partition,
// the exact key at a tolerance of 0, a mismeasured specimen that the tolerance forgives,
// and the shared build of several variants, tree by tree the one-by-one builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "commun/erreurs.h"
#include "dataset/caracteres.h"
#include "support/table_generee.h"
#include "support/table_litterale.h"
#include "tree/arbre_essai.h"
#include "tree/c45.h"
#include "tree/cart.h"
#include "tree/ecart.h"
#include "tree/repartition.h"
#include "tree/table_importee.h"
#include "tree/tolerance.h"

namespace morvane::tree {
namespace {

using morvane::essai::Forme;
using Methode = tree::Methode;

ReglesConstruction Regles(const dataset::Dataset& ds, Methode methode, double tolerance) {
    ReglesConstruction r;
    r.methode = methode;
    r.tolerance = tolerance;
    r.ecarts = ds.minecarts;
    // The import of the generated table leaves the usable characters to the import command.
    r.caracteresOK = dataset::CaracteresUtilisables(dataset::Liste(ds.specimens), ds.mesures.size());
    r.nombreNoms = ds.mesures.size();
    return r;
}

// Every couplet of the tree honours the tolerant rule, counted from the specimens that the
// replay puts at each node and on each side: each species wholly on one side, but for at
// most ExceptionsPermises specimens whose value lies beyond the threshold, on the side
// that holds most of its known values; and the typical values of the two sides clear the gap.
void VerifierLaRegle(const TNoeud* racine, const ListeSpecimens& tous, const ReglesConstruction& regles) {
    const Repartition r = Repartir(racine, tous, regles);
    for (std::size_t i = 0; i < r.noeuds.size(); ++i) {
        const NoeudReparti& n = r.noeuds[i];
        if (n.noeud->IsFeuille) continue;
        const std::int32_t c = n.noeud->IndexCaractere;
        const double seuil = n.noeud->Seuil;
        struct Comptes {
            std::size_t total = 0, dessous = 0, dessus = 0, exceptions = 0;
            int cote = -1;
        };
        std::map<std::string, Comptes> parEspece;
        double maxTypiqueG = -std::numeric_limits<double>::infinity();
        double minTypiqueD = std::numeric_limits<double>::infinity();
        for (const int droite : {0, 1}) {
            const auto enfant = static_cast<std::size_t>(droite ? n.droite : n.gauche);
            for (const dataset::TSpecimen* s : SpecimensDe(r, enfant)) {
                Comptes& e = parEspece[std::string(s->espece)];
                ASSERT_TRUE(e.cote == -1 || e.cote == droite) << s->espece << " on both sides of node " << i;
                e.cote = droite;
                ++e.total;
                const double v = dataset::Valeur(*s, c);
                if (v == dataset::Inconnu) continue;
                (v <= seuil ? e.dessous : e.dessus) += 1;
                const bool typique = droite ? v > seuil : v <= seuil;
                if (!typique) ++e.exceptions;
                if (typique && !droite) maxTypiqueG = std::max(maxTypiqueG, v);
                if (typique && droite) minTypiqueD = std::min(minTypiqueD, v);
            }
        }
        for (const auto& [espece, e] : parEspece) {
            ASSERT_GT(e.dessous + e.dessus, 0u) << espece << ": no known value at node " << i;
            EXPECT_EQ(e.cote == 1, e.dessus > e.dessous) << espece << " not on its majority side at node " << i;
            EXPECT_LE(e.exceptions, ExceptionsPermises(regles.tolerance, e.total)) << espece << " at node " << i;
        }
        EXPECT_TRUE(IsEcartRespecte(maxTypiqueG, minTypiqueD, regles.ecarts[static_cast<std::size_t>(c)]))
            << "typical gap at node " << i << ": " << maxTypiqueG << " / " << minTypiqueD;
    }
}

TEST(Tolerance, ChaqueCoupletRespecteLaRegle) {
    const struct {
        Forme forme;
        int specimens, caracteres, especes;
        double ecart;
    } tables[] = {{Forme::Morphometrie, 600, 6, 12, 0.01},
                  {Forme::Morphometrie, 600, 6, 12, 1},
                  {Forme::Aleatoire, 400, 5, 8, 0.05},
                  {Forme::Aleatoire, 400, 5, 8, 2},
                  {Forme::Egalites, 300, 4, 6, 0.5},
                  {Forme::Equilibree, 200, 3, 4, 0}};
    std::size_t couplets = 0;
    for (const auto& t : tables) {
        auto p = essai::Parametres(t.forme, t.specimens, t.caracteres, t.especes);
        const dataset::Dataset ds = essai::TableImportee(p, t.ecart);
        const ListeSpecimens tous = dataset::Liste(ds.specimens);
        for (const Methode m : {Methode::CART, Methode::C45})
            for (const double tolerance : {0.01, 0.05, 0.2, 0.45}) {
                SCOPED_TRACE(std::to_string(static_cast<int>(t.forme)) + (m == Methode::CART ? " CART " : " C4.5 ") +
                             std::to_string(tolerance));
                const ReglesConstruction regles = Regles(ds, m, tolerance);
                const PNoeud arbre = ConstruireArbre(tous, regles);
                EXPECT_GE(essai::VerifierStructure(arbre.get()), 0);
                VerifierLaRegle(arbre.get(), tous, regles);
                couplets += Repartir(arbre.get(), tous, regles).noeuds.size() / 2;
            }
    }
    // The tables are such that the tolerant keys have couplets to check.
    EXPECT_GT(couplets, 100u);
}

// At a tolerance of 0 the rules build the exact key, whatever the table.
TEST(Tolerance, ZeroEstLaCleExacte) {
    for (const Forme forme : {Forme::Morphometrie, Forme::Aleatoire, Forme::Egalites}) {
        const dataset::Dataset ds = essai::TableImportee(essai::Parametres(forme, 500, 5, 10), 0.02);
        const ListeSpecimens tous = dataset::Liste(ds.specimens);
        for (const bool regrouper : {true, false}) {
            ReglesConstruction r = Regles(ds, Methode::CART, 0);
            r.regrouperEspeces = regrouper;
            EXPECT_EQ(essai::Serialiser(ConstruireArbre(tous, r).get()),
                      essai::Serialiser(ConstruireArbreCART(tous, 1000, regrouper, r.caracteresOK, ds.minecarts).get()));
            r.methode = Methode::C45;
            EXPECT_EQ(essai::Serialiser(ConstruireArbre(tous, r).get()),
                      essai::Serialiser(ConstruireArbreC45(tous, 1000, regrouper, ds.minecarts, ds.mesures.size()).get()));
        }
    }
}

// One mismeasured specimen of b among twenty closes every gap of the exact key; a tolerance
// of 5 % forgives it, and the replay keeps it with its species, beyond the threshold.
TEST(Tolerance, UnSpecimenMalMesureNeVideplusLaCle) {
    std::vector<morvane::essai::Ligne> lignes;
    for (int i = 0; i < 20; ++i) lignes.push_back({"G a", {1.0 + 0.05 * i, 5}});
    for (int i = 0; i < 20; ++i) lignes.push_back({"G b", {3.0 + 0.05 * i, 5}});
    lignes[25].valeurs[0] = 1.2;  // a specimen of b measured as an a
    const auto table = morvane::essai::Table(lignes);
    const ListeSpecimens tous = dataset::Liste(table);
    ReglesConstruction r;
    r.ecarts = {0.5, 0.5};
    r.caracteresOK = {0, 1};
    r.nombreNoms = 2;
    for (const Methode m : {Methode::CART, Methode::C45}) {
        r.methode = m;
        r.tolerance = 0;
        EXPECT_TRUE(ConstruireArbre(tous, r)->IsFeuille);
        r.tolerance = 0.05;
        const PNoeud arbre = ConstruireArbre(tous, r);
        ASSERT_FALSE(arbre->IsFeuille);
        EXPECT_EQ(arbre->IndexCaractere, 0);
        EXPECT_EQ(arbre->Seuil, lignes[19].valeurs[0]);
        EXPECT_EQ(arbre->Gauche->Espece, "G a");
        EXPECT_EQ(arbre->Droite->Espece, "G b");
        const Repartition rep = Repartir(arbre.get(), tous, r);
        const auto droite = SpecimensDe(rep, static_cast<std::size_t>(rep.noeuds[0].droite));
        EXPECT_EQ(droite.size(), 20u);
        EXPECT_TRUE(std::ranges::find(droite, tous[25]) != droite.end());
    }
}

// Among tests that part the species alike, the key cuts where the fewest specimens are
// exceptional: on iris at 5 %, at the gap between setosa and the others, not below the
// two setosa petals of 1,9 cm that the tolerance would allow.
TEST(Tolerance, LesEgalitesVontAuMoinsDExceptions) {
    std::vector<morvane::essai::Ligne> lignes;
    for (int i = 0; i < 20; ++i) lignes.push_back({"G a", {1.0 + 0.01 * i}});
    lignes[19].valeurs[0] = 1.9;
    for (int i = 0; i < 20; ++i) lignes.push_back({"G b", {3.0 + 0.01 * i}});
    const auto table = morvane::essai::Table(lignes);
    ReglesConstruction r;
    r.ecarts = {0.05};
    r.caracteresOK = {0};
    r.nombreNoms = 1;
    r.tolerance = 0.05;
    for (const Methode m : {Methode::CART, Methode::C45}) {
        r.methode = m;
        EXPECT_EQ(ConstruireArbre(dataset::Liste(table), r)->Seuil, 1.9);
    }
}

TEST(Tolerance, HorsLimitesRefusee) {
    const auto table = morvane::essai::Table({{"G a", {1}}, {"G b", {2}}});
    ReglesConstruction r;
    r.ecarts = {0};
    r.caracteresOK = {0};
    for (const double tolerance : {-0.01, 0.5, 0.7, std::numeric_limits<double>::quiet_NaN()}) {
        r.tolerance = tolerance;
        EXPECT_THROW(ConstruireArbre(dataset::Liste(table), r), Erreur) << tolerance;
    }
}

// The threads share a large node's characters; the tree does not depend on them.
TEST(Tolerance, MemeArbreQuelQueSoitLeNombreDeFils) {
    const dataset::Dataset ds = essai::TableImportee(essai::Parametres(Forme::Morphometrie, 9000, 8, 40), 0.01);
    const ListeSpecimens tous = dataset::Liste(ds.specimens);
    for (const Methode m : {Methode::CART, Methode::C45}) {
        const ReglesConstruction r = Regles(ds, m, 0.05);
        OptionsConstruction un, quatre;
        un.fils = 1;
        quatre.fils = 4;
        EXPECT_EQ(essai::Serialiser(ConstruireArbre(tous, r, un).get()),
                  essai::Serialiser(ConstruireArbre(tous, r, quatre).get()));
    }
}

// The tolerances and gap factors of an automatic choice, every pair of them.
std::vector<ReglesConstruction> Paires(const ReglesConstruction& base, const std::vector<double>& tolerances,
                                       const std::vector<double>& facteurs) {
    std::vector<ReglesConstruction> variantes;
    for (const double tolerance : tolerances)
        for (const double facteur : facteurs) {
            ReglesConstruction r = base;
            r.tolerance = tolerance;
            r.facteurEcarts = facteur;
            variantes.push_back(r);
        }
    return variantes;
}

const std::vector<double> TolerancesDuChoix = {0, 0.01, 0.025, 0.05, 0.10, 0.15, 0.20, 0.25};
const std::vector<double> FacteursDuChoix = {1, 0.5, 0.25, 0};

// Each variant's tree of the shared build, on one thread and on four, is the one that
// ConstruireArbre builds for it alone.
void VerifierCommeUnParUn(const ListeSpecimens& tous, const std::vector<ReglesConstruction>& variantes) {
    std::vector<std::string> attendus;
    OptionsConstruction un;
    un.fils = 1;
    for (const ReglesConstruction& r : variantes) attendus.push_back(essai::Serialiser(ConstruireArbre(tous, r, un).get()));
    for (const std::size_t fils : {1u, 4u}) {
        OptionsConstruction options;
        options.fils = fils;
        const std::vector<PNoeud> arbres = ConstruireArbres(tous, variantes, options);
        ASSERT_EQ(arbres.size(), variantes.size());
        for (std::size_t k = 0; k < variantes.size(); ++k)
            EXPECT_EQ(essai::Serialiser(arbres[k].get()), attendus[k])
                << "variant " << k << " (tolerance " << variantes[k].tolerance << ", factor "
                << variantes[k].facteurEcarts << "), " << fils << " thread(s)";
    }
}

TEST(ArbresPartages, ChaqueVarianteCommeSaConstructionSeule) {
    const struct {
        Forme forme;
        int specimens, caracteres, especes;
        double ecart;
    } tables[] = {{Forme::Morphometrie, 800, 6, 16, 0.01},
                  {Forme::Morphometrie, 600, 6, 12, 1},
                  {Forme::Aleatoire, 400, 5, 8, 0.05},
                  {Forme::Aleatoire, 400, 5, 8, 2},
                  {Forme::Egalites, 300, 4, 6, 0.5},
                  {Forme::Equilibree, 200, 3, 4, 3},
                  // Large enough that the threads share a node's characters.
                  {Forme::Morphometrie, 9000, 8, 40, 0.01}};
    for (const auto& t : tables) {
        const dataset::Dataset ds = essai::TableImportee(essai::Parametres(t.forme, t.specimens, t.caracteres, t.especes), t.ecart);
        const ListeSpecimens tous = dataset::Liste(ds.specimens);
        for (const Methode m : {Methode::CART, Methode::C45}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(t.forme)) + " " + std::to_string(t.specimens) +
                         (m == Methode::CART ? " CART" : " C4.5"));
            const ReglesConstruction base = Regles(ds, m, 0);
            // The pairs of the automatic choice, exact ones among them; the tolerant pairs
            // alone; a single variant; duplicates and a variant of other characters, which
            // cannot share the build of the others.
            std::vector<ReglesConstruction> melange = Paires(base, {0.05, 0, 0.2, 0.05}, {0.5, 1});
            melange[3].caracteresOK.pop_back();
            const std::vector<ReglesConstruction> listes[] = {
                Paires(base, TolerancesDuChoix, FacteursDuChoix),
                Paires(base, {0.01, 0.025, 0.05, 0.10, 0.15, 0.20, 0.25}, FacteursDuChoix),
                Paires(base, {0.1}, {0.25}),
                melange};
            for (const auto& variantes : listes) VerifierCommeUnParUn(tous, variantes);
        }
    }
}

// A failed shared build throws what the builds one by one would meet first: the tolerance
// outside its bounds, or the gaps too short for the characters, whichever comes first.
TEST(ArbresPartages, LaPremiereErreurDesConstructionsUneAUne) {
    const dataset::Dataset ds = essai::TableImportee(essai::Parametres(Forme::Aleatoire, 300, 4, 6), 0.05);
    const ListeSpecimens tous = dataset::Liste(ds.specimens);
    const ReglesConstruction bonne = Regles(ds, Methode::CART, 0.05);
    ReglesConstruction horsLimites = bonne, ecartsCourts = bonne;
    horsLimites.tolerance = 0.5;
    ecartsCourts.ecarts.resize(1);
    const std::string tolerance = std::string("erreur: ") + MessageToleranceHorsLimites;
    const std::string argument = "erreur: " + std::string(ErreurHorsLimites().what());
    const struct {
        std::vector<ReglesConstruction> variantes;
        std::string erreur;
    } cas[] = {{{bonne, horsLimites}, tolerance},
               {{horsLimites, bonne}, tolerance},
               {{bonne, ecartsCourts, horsLimites}, argument},
               {{bonne, horsLimites, ecartsCourts}, tolerance},
               {{ecartsCourts, bonne}, argument}};
    for (const auto& c : cas) {
        // The one-by-one builds do meet that error first.
        std::string attendue;
        for (const ReglesConstruction& r : c.variantes) {
            attendue = essai::Resultat([&] { return ConstruireArbre(tous, r); });
            if (attendue.starts_with("erreur: ")) break;
        }
        EXPECT_EQ(attendue, c.erreur);
        EXPECT_EQ(essai::Resultat([&] { return std::move(ConstruireArbres(tous, c.variantes).front()); }), c.erreur);
    }
}

// The progress follows the first variant's tree to its end; a stop request ends the call.
TEST(ArbresPartages, ProgressionEtArret) {
    const dataset::Dataset ds = essai::TableImportee(essai::Parametres(Forme::Morphometrie, 600, 6, 12), 0.01);
    const ListeSpecimens tous = dataset::Liste(ds.specimens);
    for (const double premiere : {0.0, 0.05}) {
        const std::vector<ReglesConstruction> variantes = Paires(Regles(ds, Methode::CART, 0), {premiere, 0.2}, {1, 0});
        OptionsConstruction options;
        options.progression = std::make_shared<Progression>();
        (void)ConstruireArbres(tous, variantes, options);
        EXPECT_EQ(options.progression->total.load(), tous.size()) << premiere;
        EXPECT_EQ(options.progression->places.load(), tous.size()) << premiere;
        std::stop_source arret;
        arret.request_stop();
        options.arret = arret.get_token();
        EXPECT_THROW((void)ConstruireArbres(tous, variantes, options), ConstructionAnnulee) << premiere;
    }
}

}  // namespace
}  // namespace morvane::tree
