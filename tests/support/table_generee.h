// Seeded specimen tables for tests and benchmarks, as CSV text: random ones, and the
// tie-heavy shapes where every species-respecting cut scores the same.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace morvane::essai {

enum class Forme {
    // Each species has its own mean per character, values within 5 % of it.
    Aleatoire,
    // The same number of specimens in every species; character 0 puts each species on
    // its own value, 10 apart; the others are random integers 0 to 50.
    Egalites,
    // The same number of specimens in every species, every value random (0 to 100).
    Equilibree,
    // The same number of identical specimens in every species, negative values.
    Identiques,
};

struct ParametresTable {
    int specimens = 1000;
    int caracteres = 20;
    int especes = 50;
    double partInconnus = 0.05;  // share of value cells left blank
    int decimales = 1;           // digits after the comma
    std::uint32_t graine = 1;
    Forme forme = Forme::Aleatoire;
    // Epithets of the species in turn ("sp0", "sp1", … when empty); the label is "Genus " + epithet.
    std::vector<std::string> epithetes;
};

namespace detail {

inline std::string Epithete(const ParametresTable& p, int s) {
    return p.epithetes.empty() ? "sp" + std::to_string(s) : p.epithetes[static_cast<std::size_t>(s)];
}

inline void AjouterValeur(std::string& csv, double v, int decimales) {
    char tampon[64];
    std::snprintf(tampon, sizeof tampon, "%.*f", decimales, v);
    for (char* c = tampon; *c; ++c)
        if (*c == '.') *c = ',';
    csv += tampon;
}

inline std::string EnTete(const ParametresTable& p) {
    std::string csv = "genre;espece";
    for (int j = 0; j < p.caracteres; ++j) csv += ";C" + std::to_string(j);
    csv += '\n';
    return csv;
}

// The tie-heavy shapes: species in turn, specimens/especes lines each (the first ones
// take the rest), grouped by species.
inline std::string TableEquilibree(const ParametresTable& p) {
    std::mt19937 gen(p.graine);
    std::uniform_int_distribution<int> entier(0, 50);
    std::uniform_real_distribution<double> reel(0.0, 100.0);
    std::uniform_real_distribution<double> tirage(0.0, 1.0);
    double facteur = 1;
    for (int d = 0; d < p.decimales; ++d) facteur *= 10;
    const auto arrondi = [&](double v) { return std::round(v * facteur) / facteur; };

    std::string csv = EnTete(p);
    std::vector<double> valeurs(static_cast<std::size_t>(p.caracteres));
    for (int s = 0; s < p.especes; ++s) {
        const int lignes = p.specimens / p.especes + (s < p.specimens % p.especes ? 1 : 0);
        if (p.forme == Forme::Identiques)
            for (double& v : valeurs) v = -arrondi(1.5 + reel(gen));  // never exactly -1
        for (int i = 0; i < lignes; ++i) {
            csv += "Genus;" + Epithete(p, s);
            for (int j = 0; j < p.caracteres; ++j) {
                csv += ';';
                if (tirage(gen) < p.partInconnus) continue;
                double v = valeurs[static_cast<std::size_t>(j)];
                if (p.forme == Forme::Egalites)
                    v = j == 0 ? 10.0 * s : entier(gen);
                else if (p.forme == Forme::Equilibree)
                    v = arrondi(reel(gen));
                AjouterValeur(csv, v, p.decimales);
            }
            csv += '\n';
        }
    }
    return csv;
}

}  // namespace detail

// Header "genre;espece;C0;…", then one line per specimen. Comma decimals, LF breaks.
inline std::string TableCSV(const ParametresTable& p) {
    if (p.forme != Forme::Aleatoire) return detail::TableEquilibree(p);
    std::mt19937 gen(p.graine);
    std::uniform_real_distribution<double> moyenne(5.0, 100.0);
    std::normal_distribution<double> bruit(0.0, 1.0);
    std::uniform_real_distribution<double> tirage(0.0, 1.0);
    std::uniform_int_distribution<int> espece(0, p.especes - 1);

    std::vector<double> moyennes(static_cast<std::size_t>(p.especes * p.caracteres));
    for (double& m : moyennes) m = moyenne(gen);

    std::string csv = detail::EnTete(p);
    double facteur = 1;
    for (int d = 0; d < p.decimales; ++d) facteur *= 10;
    for (int i = 0; i < p.specimens; ++i) {
        const int s = espece(gen);
        csv += "Genus;" + detail::Epithete(p, s);
        for (int j = 0; j < p.caracteres; ++j) {
            csv += ';';
            if (tirage(gen) < p.partInconnus) continue;
            const double m = moyennes[static_cast<std::size_t>(s * p.caracteres + j)];
            detail::AjouterValeur(csv, std::round((m + bruit(gen) * m * 0.05) * facteur) / facteur, p.decimales);
        }
        csv += '\n';
    }
    return csv;
}

}  // namespace morvane::essai
