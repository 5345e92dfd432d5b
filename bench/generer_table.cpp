// generer-table SPECIMENS CARACTERES ESPECES [GRAINE]: a generated specimen table
// on standard output, for timing morvane-cli on tables of any size.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "support/table_generee.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "Usage : generer-table SPECIMENS CARACTERES ESPECES [GRAINE]\n";
        return 1;
    }
    morvane::essai::ParametresTable p;
    p.specimens = std::atoi(argv[1]);
    p.caracteres = std::atoi(argv[2]);
    p.especes = std::atoi(argv[3]);
    if (argc > 4) p.graine = static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10));
    if (p.specimens < 0 || p.caracteres < 1 || p.especes < 1) {
        std::cerr << "Des nombres positifs sont attendus.\n";
        return 1;
    }
    std::cout << morvane::essai::TableCSV(p);
    return 0;
}
