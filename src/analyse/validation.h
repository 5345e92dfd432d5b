// How well a key identifies specimens it was not built from: stratified K-fold
// cross-validation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dataset/specimen.h"
#include "tree/construction.h"
#include "tree/noeud.h"
#include "tree/regles_construction.h"

namespace morvane::analyse {

using dataset::ListeSpecimens;

// Builds a key on a training list by the rules given, which hold the usable characters and
// the gaps that the import would derive from that list. The validation calls it from
// several threads at once; `options` says how many threads the build itself may use.
using Constructeur = std::function<tree::PNoeud(const ListeSpecimens& entrainement,
                                                const tree::ReglesConstruction& regles,
                                                const tree::OptionsConstruction& options)>;

struct OptionsValidation {
    int plis = 10;
    std::uint64_t graine = 1;
    // The gaps that the user set are kept for every fold; otherwise each fold has its own.
    std::optional<std::vector<double>> ecarts;
    // The threads of the whole validation, shared between the folds and their builds.
    // 0 takes commun::FilsDeCalcul().
    std::size_t fils = 0;
    // A stop request ends the folds' builds with tree::ConstructionAnnulee.
    std::stop_token arret;
    // When given, each fold adds 1 to `places` once it is done: a window can show how far
    // the validation got.
    std::shared_ptr<tree::Progression> progression;
};

struct Comptes {
    std::size_t corrects = 0, arretes = 0, faux = 0;
    std::size_t total() const { return corrects + arretes + faux; }
};

// Held-out specimens of `espece` that the key named `vers`.
struct Confusion {
    std::string espece, vers;
    std::size_t nombre = 0;
};

struct ResultatValidation {
    int plis = 0;
    std::uint64_t graine = 0;
    Comptes total;
    std::vector<std::pair<std::string, Comptes>> parEspece;  // species in table order
    std::vector<Confusion> confusions;                       // most frequent first
    double exactitude() const;                               // share identified correctly
};

// The figures in French: the accuracy, each species' counts, the confusions.
std::string TexteValidation(const ResultatValidation& r, std::string_view separateur);

// The fold of each specimen: each species' specimens shuffled by the seed, then dealt
// round the folds, one species after another, so that folds differ in size by at
// most one. The generator is std::mt19937_64 with this file's own draws, so that a
// seed gives the same folds with any standard library.
std::vector<std::int32_t> RepartirEnPlis(const ListeSpecimens& specimens, int plis, std::uint64_t graine);

// Builds a key on every fold's complement by the method and grouping of `regles`, and
// identifies the fold's specimens with it by the rule of Identifier. Throws Erreur unless
// 2 <= plis <= number of specimens.
ResultatValidation Valider(const ListeSpecimens& specimens, const std::vector<std::string>& mesures,
                           const tree::ReglesConstruction& regles, const OptionsValidation& options,
                           const Constructeur& construire = tree::ConstruireArbre);

// The cross-validation of several rules with the same folds: result k is what Valider gives
// for variantes[k] with the default builder. Each fold builds every variant's key in one
// call of tree::ConstruireArbres, so that the variants that differ only in their tolerance
// and gap factor share their build. Throws, as Valider does, the error of the first fold
// that fails.
std::vector<ResultatValidation> ValiderPlusieurs(const ListeSpecimens& specimens,
                                                 const std::vector<std::string>& mesures,
                                                 const std::vector<tree::ReglesConstruction>& variantes,
                                                 const OptionsValidation& options);

}  // namespace morvane::analyse
