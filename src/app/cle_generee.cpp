// The kept key: its build over the whole table, and its text in either format.
#include "app/cle_generee.h"

#include "commun/fils.h"
#include "render/cle.h"
#include "render/listing.h"

namespace morvane::app {

// Completes a copy of the options with the table's rules, builds one tree over the whole table,
// and later renders text from that same object. The rules must be final before the tree is built,
// because the renderers receive them again beside the tree and have to agree with it.
std::shared_ptr<const CleGeneree> ConstruireCle(const dataset::Dataset& ds, const OptionsGeneration& options) {
    auto cle = std::make_shared<CleGeneree>();
    cle->options = options;
    cle->options.regles = ReglesDeLaTable(ds, options);
    cle->table = &ds;
    cle->specimens = dataset::Liste(ds.specimens);
    if (options.toleranceAutomatique) {
        analyse::OptionsValidation validation;
        validation.plis = analyse::PlisDuChoix;
        validation.fils = options.construction.fils;
        const analyse::ChoixTolerance choix = analyse::ChoisirTolerance(
            cle->specimens, ds.mesures, cle->options.regles, validation, options.construction.arret,
            options.construction.progression);
        // The chosen rules replace the first ones before the build below, so that the tree and its
        // texts share one tolerance.
        cle->options.regles = choix.regles;
        cle->essais = choix.essais;
        cle->essaiChoisi = choix.choisi;
    }
    cle->arbre = tree::ConstruireArbre(cle->specimens, cle->options.regles, options.construction);
    return cle;
}

render::ParallelismeCouplets ParallelismeCle(const CleGeneree& cle) {
    return {commun::FilsDeCalcul(cle.options.construction.fils)};
}

// The measure names are read through cle.table and not from a copy, so the dataset must still be
// alive and unchanged at this point.
std::string TexteCle(const CleGeneree& cle, Format format, std::string_view separateur) {
    const bool equivalents = cle.options.caracteresEquivalents;
    if (format == Format::Arbre)
        return render::ArbreToString(cle.arbre.get(), cle.specimens, cle.table->mesures, equivalents, 0, separateur,
                                     cle.options.regles, ParallelismeCle(cle));
    return render::ArbreToCleBotanique(cle.arbre.get(), cle.specimens, cle.table->mesures, equivalents, separateur,
                                       cle.options.regles, ParallelismeCle(cle));
}

}  // namespace morvane::app
