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

namespace morvane::app {

struct CleGeneree;

// A tree is built from this many specimens on.
inline constexpr std::size_t MinimumSpecimens = 10;
inline constexpr const char* MessageTropPeuDeSpecimens = "Erreur ! Il faut au minimum 10 spécimens !";
inline constexpr int ProfondeurMaximale = 1000;

enum class Methode { CART, C45 };
enum class Format { Arbre = 0, Botanique = 1 };

struct OptionsGeneration {
    Methode methode = Methode::CART;
    bool regrouperEspeces = true;       // "Les espèces ne doivent apparaître que dans un endroit de la clé"
    bool caracteresEquivalents = true;  // "Inclure les caractères équivalents"
    std::optional<Format> format = Format::Botanique;  // none: the text is not rendered
    // Threads, stop request, progress count of the build: none of them changes the key.
    tree::OptionsConstruction construction;
};

struct ResultatGeneration {
    std::optional<std::string> message;      // the too-few-specimens box; nothing was built
    std::optional<std::string> texte;        // the key text, when a format is chosen
    std::shared_ptr<const CleGeneree> cle;   // the key built, when something was built
};

// The tree of the chosen method over the whole table, as the window builds it.
tree::PNoeud ConstruireArbre(const dataset::Dataset& ds, const OptionsGeneration& options);

// The same over any list of the table's specimens, with its usable characters and gaps.
tree::PNoeud ConstruireArbre(const dataset::ListeSpecimens& specimens, const OptionsGeneration& options,
                             const std::vector<std::int32_t>& caracteresOK, const std::vector<double>& ecarts,
                             std::size_t nombreNoms);

// Errors of the build or the rendering are thrown (they end the command).
ResultatGeneration Generer(const dataset::Dataset& ds, const OptionsGeneration& options,
                           std::string_view separateur);

}  // namespace morvane::app
