// egalites_bench: build times on the tables where every cut that keeps species whole scores
// the same in exact arithmetic, so that the last bits of the sums decide, and on labels
// whose hashes all share their low 16 bits. Prints each figure beside its target.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "bench/tree/mesure.h"
#include "support/epithetes_en_collision.h"
#include "tree/c45.h"
#include "tree/cart.h"

namespace {

using namespace morvane;

struct Cas {
    const char* nom;
    essai::Forme forme;
    int especes, parEspece;
    bool regrouper;
    std::optional<double> ecart;  // one gap for every character; none: the import's
    double cible;                 // seconds, each method
    bool collisions = false;
};

banc::Mesure Construire(const dataset::Dataset& ds, bool cart, bool regrouper) {
    const auto l = dataset::Liste(ds.specimens);
    return banc::Chronometrer([&] {
        return cart ? tree::ConstruireArbreCART(l, 1000, regrouper, ds.CaracteresOK, ds.minecarts)
                    : tree::ConstruireArbreC45(l, 1000, regrouper, ds.minecarts, ds.mesures.size());
    });
}

dataset::Dataset Table(const Cas& c) {
    essai::ParametresTable p;
    p.forme = c.forme;
    p.especes = c.especes;
    p.specimens = c.especes * c.parEspece;
    p.caracteres = 3;
    p.partInconnus = 0;
    if (c.collisions) p.epithetes = essai::EpithetesEnCollision(c.especes);
    dataset::Dataset ds = banc::Importer(p);
    if (c.ecart) ds.minecarts.assign(ds.mesures.size(), *c.ecart);
    return ds;
}

}  // namespace

int main(int argc, char** argv) {
    // --rapide: the small tables only.
    const bool rapide = argc > 1 && std::strcmp(argv[1], "--rapide") == 0;
    const Cas cas[] = {
        {"égalités, 2 000 espèces de 2", essai::Forme::Egalites, 2000, 2, true, 0.1, 2},
        {"égalités, 5 000 espèces de 2", essai::Forme::Egalites, 5000, 2, true, 0.1, 2},
        {"égalités, 50 000 espèces de 2", essai::Forme::Egalites, 50000, 2, true, 0.1, 30},
        {"plan équilibré, 5 000 espèces de 4, sans regroupement, écarts 0", essai::Forme::Equilibree, 5000, 4, false,
         0, 5},
        {"identiques négatifs, 5 000 espèces de 2", essai::Forme::Identiques, 5000, 2, true, std::nullopt, 5},
        {"identiques négatifs, 10 000 espèces de 2", essai::Forme::Identiques, 10000, 2, true, std::nullopt, 5},
    };
    std::printf("%-66s %8s %8s %8s %9s\n", "table", "CART s", "C4.5 s", "cible s", "nœuds");
    for (const Cas& c : cas) {
        if (rapide && c.especes > 5000) continue;
        const dataset::Dataset ds = Table(c);
        const banc::Mesure cart = Construire(ds, true, c.regrouper);
        const banc::Mesure c45 = Construire(ds, false, c.regrouper);
        std::printf("%-66s %8.2f %8.2f %8.0f %4zu/%zu\n", c.nom, cart.secondes, c45.secondes, c.cible, cart.noeuds,
                    c45.noeuds);
    }

    // Labels whose hashes share their low 16 bits against plain ones, the same data.
    std::printf("\n%-50s %10s %10s %8s %6s\n", "étiquettes en collision", "simples s", "collision s", "rapport",
                "cible");
    for (const int especes : {1000, 5000}) {
        if (rapide && especes > 1000) continue;
        for (const bool cart : {true, false}) {
            Cas c{"", essai::Forme::Equilibree, especes, 4, false, 0, 0};
            const banc::Mesure simple = Construire(Table(c), cart, false);
            c.collisions = true;
            const banc::Mesure collision = Construire(Table(c), cart, false);
            const std::string nom = std::string("plan équilibré, ") + std::to_string(especes) + " espèces de 4, " +
                                    (cart ? "CART" : "C4.5");
            std::printf("%-50s %10.2f %10.2f %8.2f %6s\n", nom.c_str(), simple.secondes, collision.secondes,
                        collision.secondes / simple.secondes, "2");
        }
    }
    return 0;
}
