// These tests compare builds on several threads with the one-thread build. The tree must be
// the same, bit for bit, whatever the thread count and whichever nodes go to the pool,
// whatever the width of a node's species numbers, whichever sweeps defer their sums, and
// however many characters the presort gathers at once.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/table_generee.h"
#include "tree/arbre_essai.h"
#include "tree/table_importee.h"

namespace morvane::tree {
namespace {

using namespace essai;

// Each table is a test of its own, so that the tables build side by side on the machine's
// cores.
struct CasParallele {
    const char* nom;
    morvane::essai::ParametresTable parametres;
    double ecart;
};

void PrintTo(const CasParallele& cas, std::ostream* sortie) { *sortie << cas.nom; }

class Parallele : public testing::TestWithParam<CasParallele> {};

TEST_P(Parallele, MemeArbreQueSurUnFil) {
    const dataset::Dataset ds = TableImportee(GetParam().parametres, GetParam().ecart);
    const auto l = dataset::Liste(ds.specimens);
    for (const Methode& m : Methodes()) {
        for (const bool regrouper : {true, false}) {
            SCOPED_TRACE(testing::Message() << m.nom << " " << l.size() << " regroupement " << regrouper);
            OptionsConstruction un;
            un.fils = 1;
            const std::string attendu = Resultat([&] { return m.construire(l, 1000, regrouper, ds.minecarts, un); });
            // With grouping, random values keep every species on both sides of every cut.
            if (!regrouper) {
                EXPECT_EQ(attendu.find('T'), 0u);
            }
            // The build numbers the species in four bytes, as it does past 2^16 species.
            OptionsConstruction quatreOctets = un;
            quatreOctets.reglages.especesSurDeuxOctets = 0;
            EXPECT_EQ(Resultat([&] { return m.construire(l, 1000, regrouper, ds.minecarts, quatreOctets); }), attendu)
                << "espèces sur quatre octets";
            // Every sweep defers its sums, and then none does.
            for (const std::size_t differer : {std::size_t{0}, ~std::size_t{0}}) {
                OptionsConstruction o = un;
                o.reglages.entreesPourDifferer = differer;
                EXPECT_EQ(Resultat([&] { return m.construire(l, 1000, regrouper, ds.minecarts, o); }), attendu)
                    << "sommes différées dès " << differer << " entrées";
            }
            // Every node sweeps its characters in two halves on one thread, and then none does.
            for (const std::size_t deuxTemps : {std::size_t{0}, ~std::size_t{0}}) {
                OptionsConstruction o = un;
                o.reglages.specimensEnDeuxTemps = deuxTemps;
                EXPECT_EQ(Resultat([&] { return m.construire(l, 1000, regrouper, ds.minecarts, o); }), attendu)
                    << "en deux temps dès " << deuxTemps << " spécimens";
            }
            // The presort gathers its keys eight characters at a time, and then four.
            for (const std::size_t bloc : {std::size_t{0}, l.size()}) {
                OptionsConstruction o = un;
                o.reglages.specimensParBlocDeCaracteres = bloc;
                EXPECT_EQ(Resultat([&] { return m.construire(l, 1000, regrouper, ds.minecarts, o); }), attendu)
                    << "clés triées par blocs, dès " << bloc << " spécimens";
            }
            for (const std::size_t fils : {2, 3}) {
                for (const std::size_t parTache : {1, 64, 2048}) {
                    if (parTache == 1 && l.size() > 5000) continue;  // A task per node takes long and tests no more.
                    OptionsConstruction o;
                    o.fils = fils;
                    o.reglages.specimensParTache = parTache;
                    EXPECT_EQ(Resultat([&] { return m.construire(l, 1000, regrouper, ds.minecarts, o); }), attendu)
                        << fils << " fils, " << parTache << " par tâche";
                }
            }
        }
    }
}

using morvane::essai::Forme;
INSTANTIATE_TEST_SUITE_P(Tables, Parallele,
                         testing::Values(CasParallele{"Aleatoire4000", Parametres(Forme::Aleatoire, 4000, 10, 60), 0.01},
#if !defined(__SANITIZE_ADDRESS__)  // These take a quarter of an hour under the sanitizers.
                                         CasParallele{"Aleatoire20000", Parametres(Forme::Aleatoire, 20000, 20, 200), 0.01},
#endif
                                         CasParallele{"Egalites", Parametres(Forme::Egalites, 2000, 3, 1000), 0.1},
                                         CasParallele{"Equilibree", Parametres(Forme::Equilibree, 4000, 4, 1000), 0},
                                         CasParallele{"Identiques", Parametres(Forme::Identiques, 2000, 3, 1000), 0.1}),
                         [](const testing::TestParamInfo<CasParallele>& cas) { return std::string(cas.param.nom); });

}  // namespace
}  // namespace morvane::tree
