// Exports written to files for outside programs to read: iris and a table of hostile
// labels through the whole road (CSV import, build, kept key, export), and a way to run
// a program with a time limit.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/commande_import.h"
#include "app/exportation.h"
#include "app/generation.h"
#include "support/fichiers.h"

namespace morvane::essai {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Execution {
    int code = -1;  // 124: stopped by the time limit
    std::string sortie, erreurs;
};

// Runs a shell command (arguments already quoted) under `timeout`, so that a stuck
// program fails the test instead of hanging it.
inline Execution Executer(const std::string& commande, int secondes = 60) {
    const DossierTemporaire dossier;
    const std::string ligne = "timeout -k 5 " + std::to_string(secondes) + " " + commande + " >'" +
                              (dossier / "out").string() + "' 2>'" + (dossier / "err").string() + "' </dev/null";
    const int statut = std::system(ligne.c_str());
    Execution e;
    e.code = WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
    e.sortie = LireFichier(dossier / "out");
    e.erreurs = LireFichier(dossier / "err");
    return e;
}

inline std::string Guillemets(const fs::path& p) { return "'" + p.string() + "'"; }

// Script, ampersand and quotes, right-to-left text, a very long name, a control character:
// as character names and species. Each character separates one species from the others.
inline std::string TableHostile() {
    const std::string longue(2000, 'x');
    std::string csv =
        "genre;espece;<script>alert('x')</script>;\"A & B \"\"guillemets\"\" 'simples'\";אורך העלה;" + longue +
        ";Poils\x01\n";
    const std::string especes[] = {"<script>alert(1)</script>;x", "\"Rosa & co\";\"c'est \"\"elle\"\"\"", "ורד;ספרדי",
                                   "Rosa;" + longue, "Rosa;canina"};
    for (int s = 0; s < 5; ++s)
        for (int i = 0; i < 4; ++i) {
            csv += especes[s];
            for (int c = 0; c < 5; ++c) csv += ";" + std::to_string(c == s ? 10 + i : i) + ",5";
            csv += '\n';
        }
    return csv;
}

// Every format of the key of a table, CART without grouping and with equivalents, with
// the tolerance given; the format of the generation decides between key and listing in HTML.
struct Exports {
    std::string html, svg, dot;
};

inline Exports ExporterTable(const std::string& chemin, app::Format format = app::Format::Botanique,
                             double tolerance = 0) {
    dataset::Dataset ds;
    EXPECT_TRUE(app::ImporterFichier(ds, chemin, text::Regional{",", "fr"}).reussi);
    app::OptionsGeneration o;
    o.regles.regrouperEspeces = false;
    o.regles.tolerance = tolerance;
    o.format = format;
    const auto cle = app::ConstruireCle(ds, o);
    const app::Provenance provenance{chemin, 2025y / 12 / 15};
    return {app::ContenuExport(*cle, app::FormatExport::Html, provenance, ","),
            app::ContenuExport(*cle, app::FormatExport::Svg, provenance, ","),
            app::ContenuExport(*cle, app::FormatExport::Dot, provenance, ",")};
}

}  // namespace morvane::essai
