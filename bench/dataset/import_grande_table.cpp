// The import command alone on a large morphometric table (the one cle-grande-table
// writes), without the key: wall and CPU time of the best of a few runs.
//   import-grande-table SPECIMENS [CARACTERES=40] [ESPECES=2000] [ESSAIS=3]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/commande_import.h"
#include "dataset/caracteres.h"
#include "dataset/import.h"
#include "../table_sur_disque.h"

namespace {

using namespace morvane;
using Horloge = std::chrono::steady_clock;
using banc::CalculDuProcessus;

}  // namespace

// Times the import of one table on disk in two passes of the same number of runs. The first takes
// the import command whole; the second takes the reading, the usable characters and the gaps one
// after the other. Each pass starts every run from an empty Dataset and keeps the lowest wall and
// processor times, printed together at the end.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage : %s SPECIMENS [CARACTERES=40] [ESPECES=2000] [ESSAIS=3]\n", argv[0]);
        return 1;
    }
    const banc::TableSurDisque table(argv, argc, "morvane_import_");
    // atoi gives 0 for a word that is not a number; at least one run keeps the 1e300 starting
    // values out of the report.
    const int essais = std::max(1, argc > 4 ? std::atoi(argv[4]) : 3);
    table.Presenter(7);
    const std::string chemin = table.chemin;

    const text::Regional fr{",", "fr"};
    double mur = 1e300, cpu = 1e300;
    for (int essai = 0; essai < essais; ++essai) {
        dataset::Dataset ds;
        const double cpuAvant = CalculDuProcessus();
        const auto debut = Horloge::now();
        const app::ResultatImportCommande r = app::ImporterFichier(ds, chemin, fr);
        mur = std::min(mur, std::chrono::duration<double>(Horloge::now() - debut).count());
        // Kept apart from the wall time: the two minima may come from different runs.
        cpu = std::min(cpu, CalculDuProcessus() - cpuAvant);
        if (!r.reussi) {
            std::fprintf(stderr, "l'import échoue\n");
            return 1;
        }
    }
    // The same steps one by one: the reading, then the usable characters and the gaps.
    double etapes[3] = {1e300, 1e300, 1e300}, cpuEtapes[3] = {1e300, 1e300, 1e300};
    for (int essai = 0; essai < essais; ++essai) {
        dataset::Dataset ds;
        auto debut = Horloge::now();
        double cpuAvant = CalculDuProcessus();
        // Closes step k and restarts both clocks, so each call must directly follow the work it
        // measures, in the order 0, 1, 2. What stands between two calls counts in the later step,
        // as the making of the list does in step 1.
        const auto etape = [&](int k) {
            etapes[k] = std::min(etapes[k], std::chrono::duration<double>(Horloge::now() - debut).count());
            cpuEtapes[k] = std::min(cpuEtapes[k], CalculDuProcessus() - cpuAvant);
            debut = Horloge::now();
            cpuAvant = CalculDuProcessus();
        };
        dataset::ProcessCSVFile(ds, chemin, fr);
        etape(0);
        const dataset::ListeSpecimens tous = dataset::Liste(ds.specimens);
        ds.CaracteresOK = dataset::CaracteresUtilisables(tous, ds.mesures.size());
        etape(1);
        dataset::CalculerMinEcarts(tous, ds.minecarts);
        etape(2);
    }
    // In the order of the indices given to etape.
    const char* const noms[] = {"lecture", "utilisables", "écarts"};
    for (int k = 0; k < 3; ++k)
        std::printf("  %-12s %.3f s (temps processeur %.3f s)\n", noms[k], etapes[k], cpuEtapes[k]);
    // The steps' minima are taken one by one, so their sum need not equal this time.
    std::printf("import  %.3f s, %.0f Mo/s (temps processeur %.3f s), le meilleur de %d\n", mur,
                table.fichierMo / mur, cpu, essais);
    return 0;
}
