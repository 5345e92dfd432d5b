// The automatic choice of a key's tolerance and gap factor: the combination whose keys
// identify best the specimens they were not built from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "analyse/validation.h"
#include "dataset/specimen.h"
#include "tree/regles_construction.h"

namespace morvane::analyse {

// The tolerances and the gap factors that the automatic choice tries, every pair of them.
inline constexpr double TolerancesEssayees[] = {0, 0.01, 0.025, 0.05, 0.10, 0.15, 0.20, 0.25};
inline constexpr double FacteursEssayes[] = {1, 0.5, 0.25, 0};
// The folds of the cross-validation that scores each pair, unless the caller says otherwise.
inline constexpr int PlisDuChoix = 5;

// One pair tried: the key built on the whole list, and its cross-validated figures.
struct EssaiTolerance {
    double tolerance = 0;
    double facteurEcarts = 1;
    std::size_t couplets = 0;
    std::size_t especesNommees = 0;
    std::size_t corrects = 0, total = 0;  // of the cross-validation
    double exactitude() const { return total == 0 ? 0 : static_cast<double>(corrects) / static_cast<double>(total); }
};

struct ChoixTolerance {
    tree::ReglesConstruction regles;    // the rules given, with the chosen tolerance and factor
    std::vector<EssaiTolerance> essais;  // tolerances in order, then the factors in order
    std::size_t choisi = 0;              // index into essais
};

// Tries every pair of TolerancesEssayees × FacteursEssayes with the method, gaps and
// usable characters of `regles`, and keeps the best cross-validated accuracy (the rules of
// Valider, `validation`'s folds and seed), ties to fewer couplets, then to the larger gap
// factor, then to the smaller tolerance. Throws what Valider and the builds throw.
// A stop requested in `arret` ends the choice with tree::ConstructionAnnulee, within the
// build under way. When `progression` is given, its total is the folds plus one, and its
// places count the steps done: the keys on the whole list, then each fold.
ChoixTolerance ChoisirTolerance(const ListeSpecimens& specimens, const std::vector<std::string>& mesures,
                                const tree::ReglesConstruction& regles, const OptionsValidation& validation,
                                std::stop_token arret = {},
                                const std::shared_ptr<tree::Progression>& progression = {});

// "5 %", "2,5 %", "0 %": a tolerance as the program writes it, with the separator given.
std::string TexteTolerance(double tolerance, std::string_view separateur);

// The table of the pairs tried, one line each, the chosen one marked, as the report prints it.
std::string TexteEssais(const std::vector<EssaiTolerance>& essais, std::size_t choisi, std::string_view separateur);

}  // namespace morvane::analyse
