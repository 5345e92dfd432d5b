// The window's generation, run off the interface thread: what it computes, and how it stops.
#pragma once

#include <chrono>
#include <exception>
#include <memory>
#include <stop_token>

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

// A generation stopped on request: nothing of it is kept.
class GenerationAnnulee : public std::exception {
public:
    const char* what() const noexcept override { return "Génération annulée"; }
};

// Everything the window shows after a generation, computed away from it: Generer's
// result, then the report of the key built (its summary goes on the status line).
// An error of the report does not undo the generation: it comes after the key is shown.
struct GenerationFenetre {
    ResultatGeneration resultat;
    std::shared_ptr<const analyse::RapportCle> rapport;  // when a key was built
    std::exception_ptr erreurRapport;                    // the report's error, if any
};

// Generer and the report. Throws GenerationAnnulee when `arret` is requested before the
// end (the build itself stops within a tenth of a second or so); the errors of Generer
// are thrown as they are. The build counts its progress where `options` says.
GenerationFenetre GenererPourLaFenetre(const dataset::Dataset& ds, const OptionsGeneration& options,
                                       const text::Regional& regional, std::stop_token arret);

}  // namespace morvane::app
