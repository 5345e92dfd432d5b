// Generating a key: the check of the table's size, the build and the rendering.
#include "app/generation.h"

#include "app/cle_generee.h"

namespace morvane::app {

// Turns a table and the user's options into a key and, on request, its text. The rules begin as a
// copy of the options' own, then the fields that depend on the table are overwritten, so old
// values in `options.regles` cannot reach the tree built here.
tree::ReglesConstruction ReglesDeLaTable(const dataset::Dataset& ds, const OptionsGeneration& options) {
    tree::ReglesConstruction regles = options.regles;
    regles.ecarts = ds.minecarts;
    regles.caracteresOK = ds.CaracteresOK;
    regles.nombreNoms = ds.mesures.size();
    return regles;
}

tree::PNoeud ConstruireArbre(const dataset::Dataset& ds, const OptionsGeneration& options) {
    return tree::ConstruireArbre(dataset::Liste(ds.specimens), ReglesDeLaTable(ds, options), options.construction);
}

ResultatGeneration Generer(const dataset::Dataset& ds, const OptionsGeneration& options,
                           std::string_view separateur) {
    ResultatGeneration r;
    // Ten specimens pass; nine return the message alone, with `cle` null and `texte` empty.
    if (ds.specimens.size() < MinimumSpecimens) {
        r.message = MessageTropPeuDeSpecimens;
        return r;
    }
    r.cle = ConstruireCle(ds, options);
    if (options.format) r.texte = TexteCle(*r.cle, *options.format, separateur);
    return r;
}

}  // namespace morvane::app
