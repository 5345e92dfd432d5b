// Identifying the table's own specimens leads each one where the build put it, on
// generated tables, both methods, as long as every value the walk reads is known.
#include <gtest/gtest.h>

#include <unordered_map>

#include "analyse/identification.h"
#include "app/commande_import.h"
#include "support/table_generee.h"
#include "tree/c45.h"
#include "tree/cart.h"
#include "tree/repartition.h"

namespace morvane::analyse {
namespace {

// Builds trees on generated tables and compares two ways of sending a specimen to its leaf: the
// partition given by Repartir and the walk of the key by Identifier. Both work on the same tree
// and the same list of specimens, so leaves can be compared by address. A specimen counts only if
// each couplet on its path was decided by its own character; the others are tallied apart.
TEST(IdentificationEtConstruction, MemesFeuillesQueLaPartitionDeLaConstruction) {
    // Three shares of unknown values, three seeds, two methods and two settings of regrouper make
    // 36 trees.
    for (const double partInconnus : {0.0, 0.1, 0.3}) {
        for (const std::uint32_t graine : {1u, 2u, 3u}) {
            essai::ParametresTable p;
            p.specimens = 400;
            p.caracteres = 6;
            p.especes = 15;
            p.partInconnus = partInconnus;
            p.graine = graine;
            dataset::Dataset ds;
            app::ImporterOctets(ds, essai::TableCSV(p), text::Regional{",", "fr"});
            // The specimens' addresses serve as map keys below, so ds has to stay alive and
            // unchanged until the comparisons are over.
            const ListeSpecimens tous = dataset::Liste(ds.specimens);
            const std::vector<std::int32_t>& ok = ds.CaracteresOK;
            const std::vector<double>& ecarts = ds.minecarts;

            for (const tree::Methode methode : {tree::Methode::CART, tree::Methode::C45}) {
                for (const bool regrouper : {true, false}) {
                    SCOPED_TRACE(testing::Message() << "inconnus " << partInconnus << ", graine " << graine
                                                    << (methode == tree::Methode::CART ? ", CART" : ", C4.5")
                                                    << (regrouper ? ", regroupées" : ""));
                    const tree::PNoeud arbre =
                        methode == tree::Methode::CART
                            ? tree::ConstruireArbreCART(tous, 1000, regrouper, ok, ecarts)
                            : tree::ConstruireArbreC45(tous, 1000, regrouper, ecarts, ds.mesures.size());
                    // Takes the same method as the build, so that the partition is the one of that
                    // method.
                    const tree::Repartition r = tree::Repartir(arbre.get(), tous, methode);
                    // The expected leaf of each specimen, filled from the leaves alone; inner
                    // nodes hold specimens too and would overwrite the entries.
                    std::unordered_map<const dataset::TSpecimen*, const tree::TNoeud*> feuilleDe;
                    for (std::size_t i = 0; i < r.noeuds.size(); ++i)
                        if (r.noeuds[i].noeud->IsFeuille)
                            for (const dataset::TSpecimen* s : tree::SpecimensDe(r, i)) feuilleDe[s] = r.noeuds[i].noeud;
                    // Each specimen needs an entry before at() looks it up. A failure here ends
                    // the whole test, not just this combination.
                    ASSERT_EQ(feuilleDe.size(), tous.size());

                    const CleIdentification cle = PreparerCle(arbre.get(), tous, ds.mesures);
                    std::size_t compares = 0, autres = 0;
                    for (const dataset::TSpecimen* s : tous) {
                        const Identification id = Identifier(cle, s->caracteres);
                        // A stopped walk has no leaf to compare, so it starts as false.
                        bool toutConnu = !id.arret();
                        // A step decided by another character means that the couplet's own was
                        // unknown and an equivalent replaced it, which need not follow the build.
                        for (const Etape& e : id.chemin)
                            toutConnu = toutConnu &&
                                        e.decision.caractere == cle.couplets[static_cast<std::size_t>(e.couplet)].caractere;
                        if (!toutConnu) {
                            ++autres;
                            continue;
                        }
                        ++compares;
                        // Compares nodes, not species: another leaf naming the same species would
                        // fail.
                        EXPECT_EQ(id.feuille, feuilleDe.at(s)) << "spécimen de la ligne " << s->id;
                    }
                    // Enough specimens compared for the property to mean something.
                    EXPECT_GT(compares, tous.size() / 10);
                    // With every value known, no walk may stop or turn to an equivalent, so none
                    // may be left out of the comparison.
                    if (partInconnus == 0.0) {
                        EXPECT_EQ(autres, 0u);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace morvane::analyse
