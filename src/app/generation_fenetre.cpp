// The window's generation: Generer and the key's report, with a check for a stop between the steps.
#include "app/generation_fenetre.h"

#include "app/cle_generee.h"
#include "app/rapport_cle.h"

namespace morvane::app {

namespace {

// Runs a generation and then the report of its key, giving up wherever a stop is noticed. A stop
// shows either as the exception thrown out of the build or as the token polled between steps; both
// end in a fresh result with only `annulee` set, so no partial work leaks out.
GenerationFenetre Annulee() {
    GenerationFenetre g;
    g.annulee = true;
    return g;
}

}  // namespace

GenerationFenetre GenererPourLaFenetre(const dataset::Dataset& ds, const OptionsGeneration& options,
                                       const text::Regional& regional) {
    const std::stop_token& arret = options.construction.arret;
    if (arret.stop_requested()) return Annulee();
    GenerationFenetre g;
    try {
        g.resultat = Generer(ds, options, regional.separateurDecimal);
    } catch (const tree::ConstructionAnnulee&) {
        return Annulee();
    }
    // A stop may come too late for the build to throw; the finished key is then dropped.
    if (arret.stop_requested()) return Annulee();
    // With too few specimens there is no key to report on.
    if (g.resultat.cle) {
        try {
            g.rapport = std::make_shared<const analyse::RapportCle>(RapportDeCle(*g.resultat.cle, regional));
        } catch (...) {
            // Stored, not rethrown, so that the caller still receives the key.
            g.erreurRapport = std::current_exception();
        }
        if (arret.stop_requested()) return Annulee();
    }
    return g;
}

}  // namespace morvane::app
