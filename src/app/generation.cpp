// Generating a key: check, build, render, and keep the key for later commands.
#include "app/generation.h"

#include "app/cle_generee.h"
#include "render/cle.h"
#include "render/listing.h"
#include "tree/c45.h"
#include "tree/cart.h"
#include "tree/construction.h"

namespace morvane::app {

tree::PNoeud ConstruireArbre(const dataset::ListeSpecimens& specimens, const OptionsGeneration& options,
                             const std::vector<std::int32_t>& caracteresOK, const std::vector<double>& ecarts,
                             std::size_t nombreNoms) {
    return options.methode == Methode::CART
               ? tree::ConstruireArbreCART(specimens, ProfondeurMaximale, options.regrouperEspeces, caracteresOK,
                                           ecarts, options.construction)
               : tree::ConstruireArbreC45(specimens, ProfondeurMaximale, options.regrouperEspeces, ecarts,
                                          nombreNoms, options.construction);
}

tree::PNoeud ConstruireArbre(const dataset::Dataset& ds, const OptionsGeneration& options) {
    return ConstruireArbre(dataset::Liste(ds.specimens), options, ds.CaracteresOK, ds.minecarts, ds.mesures.size());
}

std::shared_ptr<const CleGeneree> ConstruireCle(const dataset::Dataset& ds, const OptionsGeneration& options) {
    auto cle = std::make_shared<CleGeneree>();
    cle->arbre = ConstruireArbre(ds, options);
    cle->options = options;
    cle->ecarts = ds.minecarts;
    cle->caracteresOK = ds.CaracteresOK;
    cle->table = &ds;
    cle->specimens = dataset::Liste(ds.specimens);
    return cle;
}

render::ParallelismeCouplets ParallelismeCle(const CleGeneree& cle) {
    const std::size_t fils = cle.options.construction.fils;
    return {fils > 0 ? fils : tree::FilsParDefaut()};
}

std::string TexteCle(const CleGeneree& cle, Format format, std::string_view separateur) {
    const bool equivalents = cle.options.caracteresEquivalents;
    if (format == Format::Arbre)
        return render::ArbreToString(cle.arbre.get(), cle.specimens, cle.table->mesures, equivalents, 0, separateur,
                                     render::CaracteresEquivalents, ParallelismeCle(cle));
    return render::ArbreToCleBotanique(cle.arbre.get(), cle.specimens, cle.table->mesures, equivalents, separateur,
                                       render::CaracteresEquivalents, ParallelismeCle(cle));
}

ResultatGeneration Generer(const dataset::Dataset& ds, const OptionsGeneration& options,
                           std::string_view separateur) {
    ResultatGeneration r;
    if (ds.specimens.size() < MinimumSpecimens) {
        r.message = MessageTropPeuDeSpecimens;
        return r;
    }
    r.cle = ConstruireCle(ds, options);
    if (options.format) r.texte = TexteCle(*r.cle, *options.format, separateur);
    return r;
}

}  // namespace morvane::app
