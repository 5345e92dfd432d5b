// The key as one self-contained HTML page: linked couplets, index of species, print style.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "render/couplets.h"

namespace morvane::render {

// The title block: how the key was made.
struct EnTeteExport {
    std::string fichier;                                       // the table's file name
    std::string methode;                                       // the induction method, in words
    std::vector<std::pair<std::string, std::string>> options;  // each option and its value
    std::vector<double> ecarts;                                // the minimal gaps used, one per character
    std::chrono::year_month_day date;
};

// UTF-8 HTML5 with no script and no outside resource. The key: one anchor per couplet
// ("c3"), per line ("c3a", "c3b"), leads linked forward, "3(1)" linked back, equivalent
// characters under their line, species in italics, an index of species linked to the
// lines that name them. With `listing`, the indented listing as nested lists instead.
std::string CleHtml(const CleAExporter& cle, const EnTeteExport& entete, bool listing);

// "15 décembre 2025"
std::string DateEnFrancais(std::chrono::year_month_day date);

}  // namespace morvane::render
