// What the large-table programs share: the morphometric table of their command line
// written to a temporary file (removed with it), and the processor time spent so far.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/table_generee.h"

namespace morvane::banc {

inline double Secondes(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Processor time of this process so far, every thread, user and system.
inline double CalculDuProcessus() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return Secondes(u.ru_utime) + Secondes(u.ru_stime);
}

// SPECIMENS [CARACTERES=40] [ESPECES=2000] from argv[1..3], as a morphometric table on disk.
struct TableSurDisque {
    TableSurDisque(char** argv, int argc, const char* prefixe) {
        p.specimens = std::atoi(argv[1]);
        p.caracteres = argc > 2 ? std::atoi(argv[2]) : 40;
        p.especes = argc > 3 ? std::atoi(argv[3]) : 2000;
        p.forme = essai::Forme::Morphometrie;
        chemin = std::filesystem::temp_directory_path() /
                 (std::string(prefixe) + std::to_string(::getpid()) + ".csv");
        {
            std::ofstream f(chemin, std::ios::binary);
            essai::EcrireTable(p, [&](std::string_view tranche) { f.write(tranche.data(), tranche.size()); });
        }
        fichierMo = static_cast<double>(std::filesystem::file_size(chemin)) / 1e6;
    }
    ~TableSurDisque() {
        std::error_code ignoree;
        std::filesystem::remove(chemin, ignoree);
    }
    TableSurDisque(const TableSurDisque&) = delete;
    TableSurDisque& operator=(const TableSurDisque&) = delete;

    // "table" and the table's shape and size, the label padded to `largeur`.
    void Presenter(int largeur) const {
        std::printf("%-*s %d spécimens × %d caractères, %d espèces : %.1f Mo\n", largeur, "table", p.specimens,
                    p.caracteres, p.especes, fichierMo);
    }

    essai::ParametresTable p;
    std::filesystem::path chemin;
    double fichierMo = 0;
};

}  // namespace morvane::banc
