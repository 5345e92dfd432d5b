// Seeded random specimen tables for tests and benchmarks, as CSV text.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace morvane::essai {

struct ParametresTable {
    int specimens = 1000;
    int caracteres = 20;
    int especes = 50;
    double partInconnus = 0.05;  // share of value cells left blank
    int decimales = 1;           // digits after the comma
    std::uint32_t graine = 1;
};

// Header "genre;espece;C0;…", then one line per specimen; each species has its own
// mean per character, so that the table can be keyed. Comma decimals, LF breaks.
inline std::string TableCSV(const ParametresTable& p) {
    std::mt19937 gen(p.graine);
    std::uniform_real_distribution<double> moyenne(5.0, 100.0);
    std::normal_distribution<double> bruit(0.0, 1.0);
    std::uniform_real_distribution<double> tirage(0.0, 1.0);
    std::uniform_int_distribution<int> espece(0, p.especes - 1);

    std::vector<double> moyennes(static_cast<std::size_t>(p.especes * p.caracteres));
    for (double& m : moyennes) m = moyenne(gen);

    std::string csv = "genre;espece";
    for (int j = 0; j < p.caracteres; ++j) csv += ";C" + std::to_string(j);
    csv += '\n';
    double facteur = 1;
    for (int d = 0; d < p.decimales; ++d) facteur *= 10;
    char tampon[64];
    for (int i = 0; i < p.specimens; ++i) {
        const int s = espece(gen);
        csv += "Genus;sp" + std::to_string(s);
        for (int j = 0; j < p.caracteres; ++j) {
            csv += ';';
            if (tirage(gen) < p.partInconnus) continue;
            const double m = moyennes[static_cast<std::size_t>(s * p.caracteres + j)];
            const double v = std::round((m + bruit(gen) * m * 0.05) * facteur) / facteur;
            std::snprintf(tampon, sizeof tampon, "%.*f", p.decimales, v);
            for (char* c = tampon; *c; ++c)
                if (*c == '.') *c = ',';
            csv += tampon;
        }
        csv += '\n';
    }
    return csv;
}

}  // namespace morvane::essai
