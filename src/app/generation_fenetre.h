// The window's generation, run off the interface thread: what it computes, and how it stops.
#pragma once

#include <chrono>
#include <exception>
#include <memory>

#include "analyse/rapport.h"
#include "app/generation.h"
#include "dataset/dataset.h"
#include "text/regional.h"

namespace morvane::app {

// A generation still running after this long shows its progress and can be cancelled.
inline constexpr std::chrono::milliseconds DelaiIndicateurGeneration{500};

inline constexpr const char* TexteBoutonAnnuler = "Annuler";
inline constexpr const char* TexteGenerationEnCours = "Génération de l'arbre en cours…";
inline constexpr const char* TexteAnnulationEnCours = "Annulation…";
// The status line after a cancelled generation: nothing of the window changed.
inline constexpr const char* MessageGenerationAnnulee =
    "Génération annulée : la clé et le texte affichés sont ceux d'avant.";

// Everything the window shows after a generation, computed away from it: Generer's
// result, then the report of the key built, whose summary goes on the status line.
// An error of the report does not undo the generation, because it comes after the key is
// shown.
struct GenerationFenetre {
    // The generation stopped on request. Nothing else is then set, and nothing of it is kept.
    bool annulee = false;
    ResultatGeneration resultat;
    std::shared_ptr<const analyse::RapportCle> rapport;  // when a key was built
    std::exception_ptr erreurRapport;                    // the report's error, if any
};

// Generer and the report. The stop request and the progress count travel in
// `options.construction`: a stop requested before the end gives a generation marked
// `annulee`, and the build itself stops within a tenth of a second or so. The errors of
// Generer are thrown as they are.
GenerationFenetre GenererPourLaFenetre(const dataset::Dataset& ds, const OptionsGeneration& options,
                                       const text::Regional& regional);

}  // namespace morvane::app
