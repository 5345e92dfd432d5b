// Seeded specimen tables for tests and benchmarks, as CSV text: random ones, the
// tie-heavy shapes where every species-respecting cut scores the same, and tables
// shaped like real morphometric data.
#pragma once

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <string_view>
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
    // As measured tables are: genera of about 8 species whose means lie within a few
    // percent of the genus's (magnitudes 0.5 to 500), each species with its own spread
    // of 3 to 9 % of its mean; log-normal abundances; each character written with 1,
    // 2 or 3 decimals, so values repeat; a fifth of the unknown cells hold "/"; rows
    // grouped by genus and species, Latin-looking labels.
    Morphometrie,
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


// A Latin-looking word of 2 to 4 syllables and one of the endings.
inline std::string MotLatin(std::mt19937& gen, const std::vector<const char*>& fins) {
    static const char* const syllabes[] = {"ca", "re", "lo", "mi", "nu", "ta", "ver", "sil", "pra", "to", "ra",
                                           "phy", "lan", "gi", "do", "cus", "mar", "bel", "ro", "se", "an", "thi",
                                           "pe", "ul", "vi", "qua", "tri", "cho", "ste", "li"};
    std::uniform_int_distribution<int> nombre(2, 4);
    std::uniform_int_distribution<std::size_t> syllabe(0, std::size(syllabes) - 1);
    std::uniform_int_distribution<std::size_t> fin(0, fins.size() - 1);
    std::string mot;
    for (int k = nombre(gen); k > 0; --k) mot += syllabes[syllabe(gen)];
    return mot + fins[fin(gen)];
}

// A name that differs from every name given before (a numeral follows a repeated draw).
inline std::string Unique(const std::string& nom, std::set<std::string>& vus) {
    if (vus.insert(nom).second) return nom;
    for (int k = 2;; ++k)
        if (vus.insert(nom + std::to_string(k)).second) return nom + std::to_string(k);
}

// Specimens per species from log-normal weights: at least one each when there are
// enough specimens, the total exact.
inline std::vector<int> Effectifs(const ParametresTable& p, std::mt19937& gen) {
    std::lognormal_distribution<double> poids(0.0, 1.0);
    std::vector<double> w(static_cast<std::size_t>(p.especes));
    for (double& x : w) x = poids(gen);
    const double somme = std::accumulate(w.begin(), w.end(), 0.0);
    const int plancher = p.specimens >= p.especes ? 1 : 0;
    const int reste = p.specimens - plancher * p.especes;
    std::vector<int> n(w.size());
    int places = 0;
    for (std::size_t s = 0; s < w.size(); ++s) {
        n[s] = plancher + static_cast<int>(std::floor(reste * w[s] / somme));
        places += n[s];
    }
    // What rounding down left goes to the heaviest species, one each.
    std::vector<std::size_t> ordre(w.size());
    std::iota(ordre.begin(), ordre.end(), 0);
    std::stable_sort(ordre.begin(), ordre.end(), [&](std::size_t a, std::size_t b) { return w[a] > w[b]; });
    for (std::size_t k = 0; places < p.specimens; ++k, ++places) ++n[ordre[k % ordre.size()]];
    return n;
}

// The Morphometrie shape, handed to `ecrire` in slices of about a megabyte.
inline void TableMorphometrique(const ParametresTable& p, const std::function<void(std::string_view)>& ecrire) {
    constexpr int especesParGenre = 8;
    std::mt19937 gen(p.graine);
    std::uniform_real_distribution<double> uniforme(0.0, 1.0);
    std::normal_distribution<double> normale(0.0, 1.0);

    const auto m = static_cast<std::size_t>(p.caracteres);
    std::vector<int> decimales(m);
    std::vector<double> pas(m);
    for (std::size_t j = 0; j < m; ++j) {
        decimales[j] = 1 + static_cast<int>(uniforme(gen) * 3) % 3;
        pas[j] = std::pow(10.0, -decimales[j]);
    }

    const auto genres = static_cast<std::size_t>(std::max(1, (p.especes + especesParGenre - 1) / especesParGenre));
    std::set<std::string> nomsGenres;
    std::vector<std::string> genre(genres);
    std::vector<std::vector<double>> moyenneGenre(genres, std::vector<double>(m));
    for (std::size_t g = 0; g < genres; ++g) {
        genre[g] = Unique(MotLatin(gen, {"a", "us", "um", "ia", "is"}), nomsGenres);
        genre[g][0] = static_cast<char>(genre[g][0] - 'a' + 'A');
        for (double& x : moyenneGenre[g]) x = 0.5 * std::pow(1000.0, uniforme(gen));
    }

    const std::vector<int> effectifs = Effectifs(p, gen);
    ParametresTable entete = p;
    std::string texte = EnTete(entete);
    std::vector<std::set<std::string>> epithetes(genres);
    std::vector<double> moyenne(m), ecart(m);
    for (std::size_t g = 0; g < genres; ++g) {
        for (auto s = g; s < static_cast<std::size_t>(p.especes); s += genres) {
            const std::string debut =
                genre[g] + ';' + Unique(MotLatin(gen, {"is", "a", "um", "ii", "ata", "ensis", "oides"}), epithetes[g]);
            for (std::size_t j = 0; j < m; ++j) {
                moyenne[j] = moyenneGenre[g][j] * (1 + 0.06 * normale(gen));
                ecart[j] = moyenne[j] * (0.03 + 0.06 * uniforme(gen));
            }
            for (int i = 0; i < effectifs[s]; ++i) {
                texte += debut;
                for (std::size_t j = 0; j < m; ++j) {
                    texte += ';';
                    const double tirage = uniforme(gen);
                    if (tirage < p.partInconnus) {
                        if (tirage < p.partInconnus / 5) texte += '/';
                        continue;
                    }
                    // Measurements are positive: a rare far draw stays at the smallest step.
                    const double v = std::max(pas[j], std::round((moyenne[j] + normale(gen) * ecart[j]) / pas[j]) * pas[j]);
                    AjouterValeur(texte, v, decimales[j]);
                }
                texte += '\n';
                if (texte.size() >= (std::size_t(1) << 20)) {
                    ecrire(texte);
                    texte.clear();
                }
            }
        }
    }
    ecrire(texte);
}

}  // namespace detail

// Header "genre;espece;C0;…", then one line per specimen. Comma decimals, LF breaks.
inline std::string TableCSV(const ParametresTable& p) {
    if (p.forme == Forme::Morphometrie) {
        std::string csv;
        detail::TableMorphometrique(p, [&](std::string_view tranche) { csv += tranche; });
        return csv;
    }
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

// The same text in slices, so that a table larger than memory can be written.
inline void EcrireTable(const ParametresTable& p, const std::function<void(std::string_view)>& ecrire) {
    if (p.forme == Forme::Morphometrie)
        detail::TableMorphometrique(p, ecrire);
    else
        ecrire(TableCSV(p));
}

}  // namespace morvane::essai
