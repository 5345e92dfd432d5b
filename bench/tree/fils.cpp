// fils_bench: build times on 1 and 2 threads (and as many as the cores), the time a stop
// request takes to end a build, and the trees compared bit for bit.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stop_token>
#include <thread>

#include "bench/tree/mesure.h"
#include "commun/fils.h"
#include "tree/c45.h"
#include "tree/cart.h"

namespace {

using namespace morvane;

// Both builders get the same specimen list and the same fixed settings, so two calls with the same
// method differ only in `o`. CART is given the list of usable characters, C4.5 only the number of
// characters.
tree::PNoeud Construire(const dataset::Dataset& ds, const dataset::ListeSpecimens& l, bool cart,
                        const tree::OptionsConstruction& o) {
    return cart ? tree::ConstruireArbreCART(l, 1000, false, ds.CaracteresOK, ds.minecarts, o)
                : tree::ConstruireArbreC45(l, 1000, false, ds.minecarts, ds.mesures.size(), o);
}

// Walks both trees in step and stops at the first difference. Neither pointer may be null: the
// nodes are read without a check, and children are followed only once both nodes are known to be
// splits.
bool MemesArbres(const tree::TNoeud* a, const tree::TNoeud* b) {
    if (a->IsFeuille != b->IsFeuille) return false;
    if (a->IsFeuille) return a->Espece == b->Espece;
    // Comparing the bytes of the threshold is stricter than ==, which would take 0.0 and -0.0 for
    // the same value.
    return a->IndexCaractere == b->IndexCaractere && std::memcmp(&a->Seuil, &b->Seuil, sizeof(double)) == 0 &&
           MemesArbres(a->Gauche.get(), b->Gauche.get()) && MemesArbres(a->Droite.get(), b->Droite.get());
}

}  // namespace

// fils_bench [SPECIMENS [CARACTERES [ESPECES]]]: by default 100 000 × 40 × 500, no grouping.
int main(int argc, char** argv) {
    essai::ParametresTable p;
    p.specimens = argc > 1 ? std::atoi(argv[1]) : 100'000;
    p.caracteres = argc > 2 ? std::atoi(argv[2]) : 40;
    p.especes = argc > 3 ? std::atoi(argv[3]) : 500;
    const dataset::Dataset ds = banc::Importer(p);
    const auto l = dataset::Liste(ds.specimens);
    const std::size_t coeurs = commun::FilsDeCalcul();
    std::printf("%d spécimens × %d caractères × %d espèces, sans regroupement ; %zu cœurs\n", p.specimens,
                p.caracteres, p.especes, coeurs);
    std::printf("%-6s %10s %10s %12s %8s\n", "", "1 fil s", "2 fils s", "accélération", "mêmes");
    for (const bool cart : {true, false}) {
        tree::OptionsConstruction un, deux;
        un.fils = 1;
        deux.fils = 2;
        tree::PNoeud a, b;
        // Chronometrer keeps the fastest of the three builds and drops their trees, so the two
        // trees to compare are built again below, outside the timing.
        const banc::Mesure m1 = banc::Chronometrer([&] { return Construire(ds, l, cart, un); }, 3);
        const banc::Mesure m2 = banc::Chronometrer([&] { return Construire(ds, l, cart, deux); }, 3);
        a = Construire(ds, l, cart, un);
        b = Construire(ds, l, cart, deux);
        // The speed-up is the time on one thread over the time on two: 3 s against 1.5 s prints
        // 2.00.
        std::printf("%-6s %10.3f %10.3f %12.2f %8s\n", cart ? "CART" : "C4.5", m1.secondes, m2.secondes,
                    m1.secondes / m2.secondes, MemesArbres(a.get(), b.get()) ? "oui" : "NON");
    }

    // A stop requested a quarter of the way into a build: how long until the build gives up.
    for (const bool cart : {true, false}) {
        tree::OptionsConstruction o;
        o.progression = std::make_shared<tree::Progression>();
        std::stop_source arret;
        o.arret = arret.get_token();
        // Written by the watcher before it requests the stop and read here only once the build has
        // been cancelled, so the request orders the two accesses.
        std::chrono::steady_clock::time_point demande;
        // Two stop signals are in play: `arret` ends the build, while `fin` is the thread's own
        // and ends the wait when the build finishes first. Declared last, the thread is destroyed
        // first, which joins it while the variables it refers to still exist.
        std::jthread veilleur([&](std::stop_token fin) {
            // With 100,000 specimens the wait ends once `places` reaches 25,000.
            while (!fin.stop_requested() && o.progression->places * 4 < l.size())
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            demande = std::chrono::steady_clock::now();
            arret.request_stop();
        });
        try {
            Construire(ds, l, cart, o);
            std::printf("%s : construction finie avant l'annulation\n", cart ? "CART" : "C4.5");
        } catch (const tree::ConstructionAnnulee&) {
            // The delay runs up to this handler, so it includes unwinding the build.
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - demande).count();
            std::printf("%s : annulée %.1f ms après la demande (cible 100 ms)\n", cart ? "CART" : "C4.5", ms);
        }
    }
    return 0;
}
