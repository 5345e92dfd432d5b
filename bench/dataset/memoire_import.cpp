// Peak memory of the import of a large generated table, against the file's size:
//   memoire_import [MEGAOCTETS=200] [bom]   (bom: the file starts with a UTF-8 byte-order mark)
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "dataset/caracteres.h"
#include "dataset/import.h"
#include "support/table_generee.h"

namespace {

using namespace morvane;

double pointeMo() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

// Written in slices of a few megabytes, so that making the file does not raise the peak.
std::uintmax_t ecrireTable(const std::filesystem::path& chemin, std::uintmax_t octetsVoulus, bool bom) {
    std::ofstream f(chemin, std::ios::binary);
    if (bom) f << "\xEF\xBB\xBF";
    essai::ParametresTable p;
    p.specimens = 20'000;
    p.caracteres = 20;
    p.especes = 50;
    std::uintmax_t ecrits = 0;
    for (std::uint32_t tranche = 0; ecrits < octetsVoulus; ++tranche) {
        p.graine = tranche + 1;
        std::string csv = essai::TableCSV(p);
        if (tranche > 0) csv.erase(0, csv.find('\n') + 1);  // one header only
        f << csv;
        ecrits += csv.size();
    }
    return ecrits;
}

}  // namespace

int main(int argc, char** argv) {
    const double megaoctets = argc > 1 ? std::atof(argv[1]) : 200;
    const auto chemin = std::filesystem::temp_directory_path() / ("morvane_memoire_" + std::to_string(::getpid()) + ".csv");
    const bool bom = argc > 2 && std::string(argv[2]) == "bom";
    const std::uintmax_t taille = ecrireTable(chemin, static_cast<std::uintmax_t>(megaoctets * 1024 * 1024), bom);
    const double fichierMo = static_cast<double>(taille) / (1024.0 * 1024.0);
    const double avant = pointeMo();

    dataset::Dataset ds;
    const text::Regional fr{",", "fr"};
    dataset::ProcessCSVFile(ds, chemin.string(), fr);
    const double apresImport = pointeMo();
    const auto tous = dataset::Liste(ds.specimens);
    ds.CaracteresOK = dataset::CaracteresUtilisables(tous, ds.mesures.size());
    dataset::CalculerMinEcarts(tous, ds.minecarts);
    const double apresDerives = pointeMo();

    std::printf("fichier              %8.1f Mo, %zu spécimens × %zu caractères\n", fichierMo, ds.specimens.size(),
                ds.mesures.size());
    std::printf("pointe avant import  %8.1f Mo\n", avant);
    std::printf("pointe après import  %8.1f Mo  (%.2f × le fichier)\n", apresImport, apresImport / fichierMo);
    std::printf("pointe après dérivés %8.1f Mo  (%.2f × le fichier)\n", apresDerives, apresDerives / fichierMo);
    // What the import checks against the memory available before it takes any.
    std::ifstream f(chemin, std::ios::binary);
    const std::string octets((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::printf("estimation (MemoireImport) %8.1f Mo\n", static_cast<double>(dataset::MemoireImport(octets)) / (1024.0 * 1024.0));
    std::filesystem::remove(chemin);
    return 0;
}
