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

// The cross-validation of the keys that the window would build with these options. Each
// fold has its own gaps unless `validation.ecarts` gives them, and the validation uses the
// threads of `validation.fils`, else those of the options' build.
analyse::ResultatValidation Valider(const dataset::Dataset& ds, const OptionsGeneration& options,
                                    const analyse::OptionsValidation& validation);

}  // namespace morvane::app
