// Generating a key: the 10-specimen check, the build, the rendering.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/dataset.h"
#include "tree/construction.h"
#include "tree/noeud.h"
#include "tree/regles_construction.h"

namespace morvane::app {

struct CleGeneree;

// A tree is built from this many specimens on.
inline constexpr std::size_t MinimumSpecimens = 10;
inline constexpr const char* MessageTropPeuDeSpecimens = "Erreur ! Il faut au minimum 10 spécimens !";
enum class Format { Arbre = 0, Botanique = 1 };

struct OptionsGeneration {
    // The user chooses the method and the grouping. A generation takes the gaps, the usable
    // characters and the character count from the table as it stands when the key is built.
    tree::ReglesConstruction regles;
    // The tolerance and the gap factor are chosen by cross-validation among those that
    // analyse::ChoisirTolerance tries, in place of those of `regles`.
    bool toleranceAutomatique = false;
    bool caracteresEquivalents = true;  // "Inclure les caractères équivalents"
    std::optional<Format> format = Format::Botanique;  // none: the text is not rendered
    // The threads, the stop request and the progress count of the build: none of them
    // changes the key.
    tree::OptionsConstruction construction;
};

struct ResultatGeneration {
    std::optional<std::string> message;      // the too-few-specimens box; nothing was built
    std::optional<std::string> texte;        // the key text, when a format is chosen
    std::shared_ptr<const CleGeneree> cle;   // the key built, when something was built
};

// The rules of `options` completed with the table's current gaps, usable characters and
// character count: the rules of a key built now over the whole table.
tree::ReglesConstruction ReglesDeLaTable(const dataset::Dataset& ds, const OptionsGeneration& options);

// The tree of the chosen method over the whole table, as the window builds it.
tree::PNoeud ConstruireArbre(const dataset::Dataset& ds, const OptionsGeneration& options);

// Errors of the build or the rendering are thrown (they end the command).
ResultatGeneration Generer(const dataset::Dataset& ds, const OptionsGeneration& options,
                           std::string_view separateur);

}  // namespace morvane::app
