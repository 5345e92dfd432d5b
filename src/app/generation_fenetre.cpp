// The window's generation: Generer and the key's report, with stops between the steps.
#include "app/generation_fenetre.h"

#include "app/cle_generee.h"
#include "app/rapport_cle.h"

namespace morvane::app {

namespace {

void verifier(const std::stop_token& arret) {
    if (arret.stop_requested()) throw GenerationAnnulee();
}

}  // namespace

GenerationFenetre GenererPourLaFenetre(const dataset::Dataset& ds, const OptionsGeneration& options,
                                       const text::Regional& regional, std::stop_token arret) {
    verifier(arret);
    GenerationFenetre g;
    OptionsGeneration avecArret = options;
    avecArret.construction.arret = arret;
    try {
        g.resultat = Generer(ds, avecArret, regional.separateurDecimal);
    } catch (const tree::ConstructionAnnulee&) {
        throw GenerationAnnulee();
    }
    verifier(arret);
    if (g.resultat.cle) {
        try {
            g.rapport = std::make_shared<const analyse::RapportCle>(RapportDeCle(*g.resultat.cle, regional));
        } catch (...) {
            g.erreurRapport = std::current_exception();
        }
        verifier(arret);
    }
    return g;
}

}  // namespace morvane::app
