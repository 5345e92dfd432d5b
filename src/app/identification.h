// The identification commands shared by both front ends: the kept key made ready to
// identify with, another table read to be identified, and the cross-validation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analyse/lot.h"
#include "analyse/pas_a_pas.h"
#include "analyse/validation.h"
#include "app/cle_generee.h"
#include "dataset/dataset.h"
#include "text/regional.h"

namespace morvane::app {

// The kept key with its couplets, and where the build put the table's specimens.
struct CleAIdentifier {
    analyse::CleIdentification cle;
    analyse::SpecimensParFeuille specimensParFeuille;
};
CleAIdentifier PreparerIdentification(const CleGeneree& cle);

// A table of specimens to identify with a key whose characters are `mesures`.
struct TableAIdentifier {
    dataset::Dataset table;
    std::optional<std::string> rejet;  // the import's rejection, or the first character that differs
};

// Same format and header rules as the import; the genus and species may be empty.
// Errors of the reading are thrown, as the import throws them.
TableAIdentifier LireTableAIdentifier(const std::string& chemin, const std::vector<std::string>& mesures,
                                      const text::Regional& regional);

// Cross-validation of the keys the window would build with these options; the gaps of
// each fold are its own unless `ecarts` is given.
analyse::ResultatValidation Valider(const dataset::Dataset& ds, const OptionsGeneration& options,
                                    const analyse::OptionsValidation& validation);

}  // namespace morvane::app
