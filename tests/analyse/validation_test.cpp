// Cross-validation: stratified folds pinned by the seed, and the verdicts of held-out specimens.
#include "dataset/table_specimens.h"
#include "analyse/validation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <stop_token>
#include <thread>

#include "app/commande_import.h"
#include "commun/erreurs.h"
#include "dataset/caracteres.h"
#include "support/message_erreur.h"
#include "support/table_generee.h"
#include "tree/c45.h"
#include "tree/cart.h"

namespace morvane::analyse {
namespace {

using dataset::TSpecimen;
using dataset::TableSpecimens;

// Builds a table species by species, in the order given. The first value restarts at 0 for each
// species and the other two stay at 1, so species overlap on purpose. For example {{"a", 3}, {"b",
// 2}} gives first values 0, 1, 2, 0, 1 and ids 2 to 6.
TableSpecimens Especes(const std::vector<std::pair<const char*, int>>& effectifs) {
    TableSpecimens t;
    // Ids start at 2, as the line numbers of a CSV whose first line is the header, and run on from
    // one species to the next.
    std::int32_t id = 2;
    for (const auto& [espece, n] : effectifs)
        for (int i = 0; i < n; ++i) t.Ajouter(espece, {static_cast<double>(i), 1, 1}, id++);
    return t;
}

// Only the grouping is set here. The method, the tolerance and the gaps keep the defaults of
// ReglesConstruction, so a test that wants C4.5 sets methode on the result.
tree::ReglesConstruction Cart(bool regrouper = true) {
    tree::ReglesConstruction regles;
    regles.regrouperEspeces = regrouper;
    return regles;
}

// A generated table, imported.
dataset::Dataset Generee(int specimens, int caracteres, int especes, double partInconnus) {
    essai::ParametresTable p;
    p.specimens = specimens;
    p.caracteres = caracteres;
    p.especes = especes;
    p.partInconnus = partInconnus;
    dataset::Dataset ds;
    app::ImporterOctets(ds, essai::TableCSV(p), text::Regional{",", "fr"});
    return ds;
}

TEST(RepartirEnPlis, LaGraineFixeLesPlis) {
    // Pinned (and worked out apart from this code): a change of generator or of shuffle
    // would change every published figure.
    const TableSpecimens t = Especes({{"a", 7}, {"b", 5}});
    const ListeSpecimens l = dataset::Liste(t);
    // The first seven entries are the folds of a and the last five those of b. Folds 0, 1 and 2
    // get 3, 2 and 2 specimens of a, then 1, 2 and 2 of b, which makes 4 in each.
    EXPECT_EQ(RepartirEnPlis(l, 3, 1), (std::vector<std::int32_t>{2, 1, 0, 0, 2, 1, 0, 2, 1, 0, 2, 1}));
    // A second call with the same seed must give the same folds, so no generator state may survive
    // from one call to the next.
    EXPECT_EQ(RepartirEnPlis(l, 3, 1), RepartirEnPlis(l, 3, 1));
    EXPECT_NE(RepartirEnPlis(l, 3, 1), RepartirEnPlis(l, 3, 2));
}

TEST(RepartirEnPlis, StratifieParEspece) {
    // These are 45 specimens. The species c has fewer specimens than any tried number of folds,
    // and "a " differs from "a" only by its trailing space. The counts below are keyed by the
    // exact label that the table holds.
    const TableSpecimens t = Especes({{"a", 23}, {"b", 7}, {"c", 1}, {"d", 10}, {"a ", 4}});
    const ListeSpecimens l = dataset::Liste(t);
    for (const int k : {2, 3, 10, 41}) {
        SCOPED_TRACE(k);
        const std::vector<std::int32_t> pli = RepartirEnPlis(l, k, 7);
        std::map<std::string, std::vector<int>> parEspece;
        std::vector<int> taille(static_cast<std::size_t>(k));
        for (std::size_t i = 0; i < t.size(); ++i) {
            // These two checks end the test on a bad fold number, because the number is used as an
            // index just below, where a negative one would become a huge unsigned value.
            ASSERT_GE(pli[i], 0);
            ASSERT_LT(pli[i], k);
            auto& compte = parEspece[std::string(t[i].espece)];
            // Sizing the counts to k makes folds without this species count as 0. The single c in
            // 10 folds then gives one 1 and nine 0, a spread of 1. After the first specimen of a
            // species the call changes nothing.
            compte.resize(static_cast<std::size_t>(k));
            ++compte[static_cast<std::size_t>(pli[i])];
            ++taille[static_cast<std::size_t>(pli[i])];
        }
        const auto ecart = [](const std::vector<int>& v) {
            const auto [mini, maxi] = std::minmax_element(v.begin(), v.end());
            return *maxi - *mini;
        };
        // Fold sizes must balance too, which balance within each species does not ensure, since
        // the leftovers of several species could pile up in the same fold. With 45 specimens, 10
        // folds hold 4 or 5 each, and 41 folds hold 1 or 2.
        EXPECT_LE(ecart(taille), 1);
        for (const auto& [espece, compte] : parEspece) EXPECT_LE(ecart(compte), 1) << espece;
    }
}

TEST(Valider, NombreDePlisHorsLimites) {
    const TableSpecimens t = Especes({{"a", 3}, {"b", 2}});
    const ListeSpecimens l = dataset::Liste(t);
    const std::vector<std::string> mesures = {"x", "y", "z"};
    // The table has 5 specimens, so 1 and 6 are the values just outside the accepted range of 2 to
    // 5.
    for (const int k : {-1, 0, 1, 6}) {
        OptionsValidation o;
        o.plis = k;
        EXPECT_EQ(essai::MessageDe<Erreur>([&] { Valider(l, mesures, Cart(), o); }),
                  "Le nombre de plis doit être compris entre 2 et le nombre de spécimens (5).");
    }
}

// Well separated species: every held-out specimen falls in its species' range.
TEST(Valider, EspecesSepareesToutesReconnues) {
    const dataset::Dataset ds = Generee(300, 5, 3, 0);
    OptionsValidation o;
    o.plis = 5;
    const ResultatValidation r = Valider(dataset::Liste(ds.specimens), ds.mesures, Cart(), o);
    EXPECT_EQ(r.total.total(), 300u);
    EXPECT_EQ(r.plis, 5);
    std::size_t somme = 0;
    // The counts by species must add up to the whole table, so a specimen that was dropped or
    // counted under two species would show here.
    for (const auto& [espece, c] : r.parEspece) somme += c.total();
    EXPECT_EQ(somme, 300u);
    EXPECT_GT(r.exactitude(), 0.9);
}

// Each fold's key gets the usable characters and gaps of its training specimens alone,
// or the gaps the user set.
TEST(Valider, EcartsEtCaracteresDuPliDEntrainement) {
    // With a share of 0.3 unknown values, the usable characters and the gaps of a training list
    // can differ from those of the whole table.
    const dataset::Dataset ds = Generee(60, 4, 4, 0.3);
    const ListeSpecimens tous = dataset::Liste(ds.specimens);
    for (const bool imposes : {false, true}) {
        SCOPED_TRACE(imposes);
        std::mutex verrou;
        int appels = 0;
        const std::vector<double> ecartsImposes = {0.5, 1, 2, 3};
        // The spy stands in for the builder. It works out the expected rules from the training
        // list it receives, compares them, then calls the real builder so that the validation can
        // go on with a true key.
        const Constructeur espion = [&](const ListeSpecimens& l, const tree::ReglesConstruction& regles,
                                        const tree::OptionsConstruction& construction) {
            std::vector<double> attendus;
            dataset::CalculerMinEcarts(l, attendus);
            // Folds may call the spy from several threads, so the lock guards the call count. It
            // is held until the return, so these builds run one at a time.
            const std::lock_guard garde(verrou);
            ++appels;
            EXPECT_LT(l.size(), tous.size());
            EXPECT_EQ(regles.caracteresOK, dataset::CaracteresUtilisables(l, ds.mesures.size()));
            // The number of names is that of all the measured characters, not only of those usable
            // in this fold.
            EXPECT_EQ(regles.nombreNoms, ds.mesures.size());
            EXPECT_EQ(regles.ecarts, imposes ? ecartsImposes : attendus);
            // The grouping comes unchanged from the caller's rules, while the usable characters
            // and the gaps are filled in for each fold.
            EXPECT_FALSE(regles.regrouperEspeces);
            return tree::ConstruireArbre(l, regles, construction);
        };
        OptionsValidation o;
        o.plis = 4;
        // Left unset, the gaps are computed again for each fold. Once set, the same four values,
        // one per character, reach every fold.
        if (imposes) o.ecarts = ecartsImposes;
        Valider(tous, ds.mesures, Cart(false), o, espion);
        // One build per fold is expected. The count is read without the lock because Valider has
        // returned by then.
        EXPECT_EQ(appels, 4);
    }
}

// Folds run on any number of threads; the figures never change.
TEST(Valider, MemeResultatQuelQueSoitLeNombreDeFils) {
    const dataset::Dataset ds = Generee(400, 6, 12, 0.05);
    const ListeSpecimens tous = dataset::Liste(ds.specimens);
    tree::ReglesConstruction c45 = Cart(false);
    c45.methode = tree::Methode::C45;
    for (const tree::ReglesConstruction& regles : {Cart(false), c45}) {
        // The three runs differ only in their number of threads. The seed is fixed, so they share
        // the same folds.
        const auto valider = [&](std::size_t fils) {
            OptionsValidation o;
            o.graine = 42;
            o.fils = fils;
            return Valider(tous, ds.mesures, regles, o);
        };
        const ResultatValidation un = valider(1), deux = valider(2), quatre = valider(4);
        for (const ResultatValidation* r : {&deux, &quatre}) {
            EXPECT_EQ(r->total.corrects, un.total.corrects);
            EXPECT_EQ(r->total.arretes, un.total.arretes);
            EXPECT_EQ(r->total.faux, un.total.faux);
            // The sizes must match before the loop indexes both lists. Comparing entry by entry
            // also pins the order of the confusions, which must not depend on which fold ends
            // first.
            ASSERT_EQ(r->confusions.size(), un.confusions.size());
            for (std::size_t i = 0; i < un.confusions.size(); ++i) {
                EXPECT_EQ(r->confusions[i].espece, un.confusions[i].espece);
                EXPECT_EQ(r->confusions[i].vers, un.confusions[i].vers);
                EXPECT_EQ(r->confusions[i].nombre, un.confusions[i].nombre);
            }
        }
        EXPECT_EQ(un.total.total(), 400u);
    }
}

// The validation's threads are shared between the folds and their builds: never more folds
// at once than threads, and each fold's build gets its share of them.
TEST(Valider, LesFilsSontPartagesEntreLesPlisEtLeurConstruction) {
    const dataset::Dataset ds = Generee(120, 4, 4, 0);
    const ListeSpecimens tous = dataset::Liste(ds.specimens);
    // The last field is the number of threads divided by the number of folds, rounded down and at
    // least 1. So 8 threads on 2 folds give 4 to each build, 9 on 4 give 2, and 3 on 4 give 1.
    const struct {
        std::size_t fils;
        int plis;
        std::size_t filsDeConstruction;
    } cas[] = {{1, 4, 1}, {2, 4, 1}, {3, 4, 1}, {8, 2, 4}, {9, 4, 2}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.fils);
        std::mutex verrou;
        std::set<std::thread::id> vus;
        std::vector<std::size_t> filsDonnes;
        const Constructeur espion = [&](const ListeSpecimens& l, const tree::ReglesConstruction& regles,
                                        const tree::OptionsConstruction& construction) {
            {
                // This lock ends with its block, before the build starts, so that the folds can
                // still build at the same time.
                const std::lock_guard garde(verrou);
                vus.insert(std::this_thread::get_id());
                filsDonnes.push_back(construction.fils);
            }
            return tree::ConstruireArbre(l, regles, construction);
        };
        OptionsValidation o;
        o.plis = c.plis;
        o.fils = c.fils;
        Valider(tous, ds.mesures, Cart(), o, espion);
        // The thread ids bound the number of threads from above only, since fewer threads may take
        // all the folds and an id may be reused once its thread has ended.
        EXPECT_LE(vus.size(), std::min<std::size_t>(c.fils, static_cast<std::size_t>(c.plis)));
        if (c.fils == 1) {
            // With a single thread, the folds must run on the caller's own thread and not on a new
            // one.
            EXPECT_EQ(*vus.begin(), std::this_thread::get_id());
        }
        // This one comparison checks both that there is one build per fold and that each build got
        // the same share.
        EXPECT_EQ(filsDonnes, std::vector<std::size_t>(static_cast<std::size_t>(c.plis), c.filsDeConstruction));
    }
}

// The cross-validation of several rules at once gives, rule by rule, what Valider gives:
// the pairs of tolerance and gap factor of the automatic choice, on generated tables of
// either method, the gaps of each fold or the user's, on one thread or four.
TEST(ValiderPlusieurs, ChaqueVarianteCommeValider) {
    const struct {
        essai::Forme forme;
        int specimens, caracteres, especes;
    } tables[] = {{essai::Forme::Morphometrie, 1500, 6, 30},
                  {essai::Forme::Aleatoire, 600, 5, 12},
                  {essai::Forme::Egalites, 300, 4, 6}};
    const double tolerances[] = {0, 0.01, 0.025, 0.05, 0.10, 0.15, 0.20, 0.25};
    const double facteurs[] = {1, 0.5, 0.25, 0};
    for (const auto& t : tables) {
        essai::ParametresTable p;
        p.forme = t.forme;
        p.specimens = t.specimens;
        p.caracteres = t.caracteres;
        p.especes = t.especes;
        dataset::Dataset ds;
        ASSERT_TRUE(app::ImporterOctets(ds, essai::TableCSV(p), text::Regional{",", "fr"}).reussi);
        const ListeSpecimens tous = dataset::Liste(ds.specimens);
        for (const tree::Methode m : {tree::Methode::CART, tree::Methode::C45})
            for (const bool ecartsDonnes : {false, true})
                for (const std::size_t fils : {1u, 4u}) {
                    SCOPED_TRACE(std::to_string(static_cast<int>(t.forme)) + (m == tree::Methode::CART ? " CART" : " C4.5") +
                                 (ecartsDonnes ? " user's gaps " : " fold's gaps ") + std::to_string(fils));
                    std::vector<tree::ReglesConstruction> variantes;
                    // Eight tolerances by four factors make 32 variants, with the factor changing
                    // fastest. Variant 5 in a failure message is thus the tolerance 0.01 with the
                    // factor 0.5.
                    for (const double tolerance : tolerances)
                        for (const double facteur : facteurs) {
                            tree::ReglesConstruction r;
                            r.methode = m;
                            r.tolerance = tolerance;
                            r.facteurEcarts = facteur;
                            variantes.push_back(r);
                        }
                    OptionsValidation o;
                    o.plis = 5;
                    o.graine = 7;
                    o.fils = fils;
                    if (ecartsDonnes) o.ecarts = std::vector<double>(ds.mesures.size(), 0.5);
                    const std::vector<ResultatValidation> r = ValiderPlusieurs(tous, ds.mesures, variantes, o);
                    ASSERT_EQ(r.size(), variantes.size());
                    std::set<std::string> distincts;
                    for (std::size_t k = 0; k < variantes.size(); ++k) {
                        // Valider gets the same options as the grouped call, so the same seed and
                        // folds, and the two results are compared through their printed text.
                        const std::string attendu = TexteValidation(Valider(tous, ds.mesures, variantes[k], o), ",");
                        EXPECT_EQ(TexteValidation(r[k], ","), attendu) << "variant " << k;
                        distincts.insert(attendu);
                    }
                    // The variants do not all validate alike, or the check would prove little.
                    if (t.forme == essai::Forme::Morphometrie) {
                        EXPECT_GT(distincts.size(), 1u);
                    }
                }
    }
}

TEST(ValiderPlusieurs, NombreDePlisEtArret) {
    const TableSpecimens t = Especes({{"a", 3}, {"b", 3}});
    const ListeSpecimens l = dataset::Liste(t);
    const std::vector<std::string> mesures{"x", "y", "z"};
    tree::ReglesConstruction tolerante = Cart();
    tolerante.tolerance = 0.1;
    const std::vector<tree::ReglesConstruction> variantes{Cart(), tolerante};
    OptionsValidation o;
    o.plis = 7;
    // Seven folds are one too many for six specimens. Both functions must refuse with the same
    // message, whose wording NombreDePlisHorsLimites pins.
    EXPECT_EQ(essai::MessageDe<Erreur>([&] { ValiderPlusieurs(l, mesures, variantes, o); }),
              essai::MessageDe<Erreur>([&] { Valider(l, mesures, Cart(), o); }));
    o.plis = 2;
    // The result holds one entry per set of rules, here two.
    EXPECT_EQ(ValiderPlusieurs(l, mesures, variantes, o).size(), 2u);
    std::stop_source arret;
    // The stop is requested before either call, so the outcome does not depend on timing. The
    // number of folds stays at the valid 2, so that the stop is what ends the calls.
    arret.request_stop();
    o.arret = arret.get_token();
    EXPECT_THROW(ValiderPlusieurs(l, mesures, variantes, o), tree::ConstructionAnnulee);
    EXPECT_THROW(Valider(l, mesures, Cart(), o), tree::ConstructionAnnulee);
}

}  // namespace
}  // namespace morvane::analyse
