// Generating a key: check, build, render, release.
#include "app/generation.h"

#include "render/cle.h"
#include "render/listing.h"
#include "tree/c45.h"
#include "tree/cart.h"

namespace morvane::app {

tree::PNoeud ConstruireArbre(const dataset::Dataset& ds, const OptionsGeneration& options) {
    const dataset::ListeSpecimens tous = dataset::Liste(ds.specimens);
    return options.methode == Methode::CART
               ? tree::ConstruireArbreCART(tous, ProfondeurMaximale, options.regrouperEspeces, ds.CaracteresOK,
                                           ds.minecarts)
               : tree::ConstruireArbreC45(tous, ProfondeurMaximale, options.regrouperEspeces, ds.minecarts,
                                          ds.mesures.size());
}

ResultatGeneration Generer(const dataset::Dataset& ds, const OptionsGeneration& options,
                           std::string_view separateur) {
    ResultatGeneration r;
    if (ds.specimens.size() < 10) {
        r.message = MessageTropPeuDeSpecimens;
        return r;
    }
    tree::PNoeud arbre = ConstruireArbre(ds, options);
    const dataset::ListeSpecimens tous = dataset::Liste(ds.specimens);
    if (options.format == Format::Arbre)
        r.texte = render::ArbreToString(arbre.get(), tous, ds.mesures, options.caracteresEquivalents, 0, separateur);
    else if (options.format == Format::Botanique)
        r.texte = render::ArbreToCleBotanique(arbre.get(), tous, ds.mesures, options.caracteresEquivalents, separateur);
    tree::FreeArbre(arbre);
    return r;
}

}  // namespace morvane::app
