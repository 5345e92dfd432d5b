// The import command alone on a large morphometric table (the one cle-grande-table
// writes), without the key: wall and CPU time of the best of a few runs.
//   import-grande-table SPECIMENS [CARACTERES=40] [ESPECES=2000] [ESSAIS=3]
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/commande_import.h"
#include "dataset/caracteres.h"
#include "dataset/import.h"
#include "support/table_generee.h"

namespace {

using namespace morvane;
using Horloge = std::chrono::steady_clock;

double secondesCpu() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage : %s SPECIMENS [CARACTERES=40] [ESPECES=2000] [ESSAIS=3]\n", argv[0]);
        return 1;
    }
    essai::ParametresTable p;
    p.specimens = std::atoi(argv[1]);
    p.caracteres = argc > 2 ? std::atoi(argv[2]) : 40;
    p.especes = argc > 3 ? std::atoi(argv[3]) : 2000;
    p.forme = essai::Forme::Morphometrie;
    const int essais = std::max(1, argc > 4 ? std::atoi(argv[4]) : 3);

    const auto chemin =
        std::filesystem::temp_directory_path() / ("morvane_import_" + std::to_string(::getpid()) + ".csv");
    {
        std::ofstream f(chemin, std::ios::binary);
        essai::EcrireTable(p, [&](std::string_view tranche) { f.write(tranche.data(), tranche.size()); });
    }
    const double fichierMo = static_cast<double>(std::filesystem::file_size(chemin)) / 1e6;
    std::printf("table   %d spécimens × %d caractères, %d espèces : %.1f Mo\n", p.specimens, p.caracteres,
                p.especes, fichierMo);

    const text::Regional fr{",", "fr"};
    double mur = 1e300, cpu = 1e300;
    for (int essai = 0; essai < essais; ++essai) {
        dataset::Dataset ds;
        const double cpuAvant = secondesCpu();
        const auto debut = Horloge::now();
        const app::ResultatImportCommande r = app::ImporterFichier(ds, chemin.string(), fr);
        mur = std::min(mur, std::chrono::duration<double>(Horloge::now() - debut).count());
        cpu = std::min(cpu, secondesCpu() - cpuAvant);
        if (!r.reussi) {
            std::fprintf(stderr, "l'import échoue\n");
            std::filesystem::remove(chemin);
            return 1;
        }
    }
    // The same steps one by one: the reading, then the usable characters and the gaps.
    double etapes[3] = {1e300, 1e300, 1e300}, cpuEtapes[3] = {1e300, 1e300, 1e300};
    for (int essai = 0; essai < essais; ++essai) {
        dataset::Dataset ds;
        auto debut = Horloge::now();
        double cpuAvant = secondesCpu();
        const auto etape = [&](int k) {
            etapes[k] = std::min(etapes[k], std::chrono::duration<double>(Horloge::now() - debut).count());
            cpuEtapes[k] = std::min(cpuEtapes[k], secondesCpu() - cpuAvant);
            debut = Horloge::now();
            cpuAvant = secondesCpu();
        };
        dataset::ProcessCSVFile(ds, chemin.string(), fr);
        etape(0);
        const dataset::ListeSpecimens tous = dataset::Liste(ds.specimens);
        ds.CaracteresOK = dataset::CaracteresUtilisables(tous, ds.mesures.size());
        etape(1);
        dataset::CalculerMinEcarts(tous, ds.minecarts);
        etape(2);
    }
    const char* const noms[] = {"lecture", "utilisables", "écarts"};
    for (int k = 0; k < 3; ++k)
        std::printf("  %-12s %.3f s (temps processeur %.3f s)\n", noms[k], etapes[k], cpuEtapes[k]);
    std::filesystem::remove(chemin);
    std::printf("import  %.3f s, %.0f Mo/s (temps processeur %.3f s), le meilleur de %d\n", mur, fichierMo / mur, cpu,
                essais);
    return 0;
}
