// Both builders on Anderson's iris table, as the program runs them after an import.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "dataset/caracteres.h"
#include "dataset/import.h"
#include "tree/arbre_essai.h"

namespace morvane::tree {
namespace {

using namespace essai;

struct Iris {
    dataset::Dataset ds;
    ListeSpecimens specimens;
    Iris() {
        const auto r = dataset::ProcessCSVFile(ds, MORVANE_SOURCE_DIR "/examples/iris.csv", text::Regional{",", "fr"});
        EXPECT_FALSE(r.rejet);
        specimens = dataset::Liste(ds.specimens);
        ds.CaracteresOK = dataset::CaracteresUtilisables(specimens, ds.mesures.size());
        dataset::CalculerMinEcarts(specimens, ds.minecarts);
    }
};

// Leaves name iris species, every test node has two children, every threshold is a value
// of its character in the table; returns the leaf species.
std::set<std::string> VerifierArbreIris(const TNoeud* racine, const Iris& iris) {
    VerifierStructure(racine);
    std::set<std::string> especes;
    std::vector<const TNoeud*> pile{racine};
    while (!pile.empty()) {
        const TNoeud* n = pile.back();
        pile.pop_back();
        if (n->IsFeuille) {
            especes.insert(n->Espece);
            continue;
        }
        EXPECT_TRUE(std::any_of(iris.ds.specimens.begin(), iris.ds.specimens.end(), [&](const TSpecimen& s) {
            return s.caracteres[static_cast<std::size_t>(n->IndexCaractere)] == n->Seuil;
        })) << "c" << n->IndexCaractere << " <= " << n->Seuil;
        pile.push_back(n->Gauche.get());
        pile.push_back(n->Droite.get());
    }
    return especes;
}

TEST(Iris, DeuxArbres) {
    const Iris iris;
    ASSERT_EQ(iris.specimens.size(), 150u);
    ASSERT_EQ(iris.ds.CaracteresOK, (std::vector<std::int32_t>{0, 1, 2, 3}));
    const std::set<std::string> lesTrois{"Iris setosa", "Iris versicolor", "Iris virginica"};
    for (const bool regrouper : {true, false}) {
        const PNoeud arbres[] = {
            ConstruireArbreCART(iris.specimens, 1000, regrouper, iris.ds.CaracteresOK, iris.ds.minecarts),
            ConstruireArbreC45(iris.specimens, 1000, regrouper, iris.ds.minecarts, iris.ds.mesures.size()),
        };
        for (const PNoeud& arbre : arbres) {
            SCOPED_TRACE(Decrire(arbre.get()));
            ASSERT_FALSE(arbre->IsFeuille);
            EXPECT_NE(iris.ds.mesures[static_cast<std::size_t>(arbre->IndexCaractere)].find("pétale"),
                      std::string::npos);
            const auto especes = VerifierArbreIris(arbre.get(), iris);
            EXPECT_TRUE(std::includes(lesTrois.begin(), lesTrois.end(), especes.begin(), especes.end()));
            if (regrouper) {
                // Versicolor and virginica overlap on every character, so no test may part
                // them: they share one leaf, a 50/50 tie that the map's walk gives to virginica.
                // Petal length and width set setosa apart equally well; the first stays.
                EXPECT_EQ(Decrire(arbre.get()), "c2<=1.9(Iris setosa,Iris virginica)");
            } else {
                EXPECT_EQ(especes, lesTrois);
            }
        }
    }
}

}  // namespace
}  // namespace morvane::tree
