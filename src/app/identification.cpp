// The identification commands, which join the kept key and the tables to src/analyse.
#include "app/identification.h"

#include "dataset/import.h"
#include "tree/repartition.h"

namespace morvane::app {

// Prepares the inputs of identification and runs the cross-validation, leaving the computation to
// analyse. The kept key is read with the rules stored in its own options, so its couplets and its
// specimen counts per leaf rest on the same tree, specimens and rules.
CleAIdentifier PreparerIdentification(const CleGeneree& cle) {
    CleAIdentifier r;
    r.cle = analyse::PreparerCle(cle.arbre.get(), cle.specimens, cle.table->mesures, cle.options.regles);
    r.specimensParFeuille =
        analyse::CompterParFeuille(cle.arbre.get(), cle.specimens, cle.options.regles);
    return r;
}

TableAIdentifier LireTableAIdentifier(const std::string& chemin, const std::vector<std::string>& mesures,
                                      const text::Regional& regional) {
    TableAIdentifier r;
    const dataset::ResultatImport import = dataset::ProcessCSVFile(r.table, chemin, regional);
    // The import's rejection comes first: characters are compared only when the table was
    // accepted.
    r.rejet = import.rejet ? import.rejet : analyse::DifferenceCaracteres(mesures, r.table.mesures);
    return r;
}

analyse::ResultatValidation Valider(const dataset::Dataset& ds, const OptionsGeneration& options,
                                    const analyse::OptionsValidation& validation) {
    analyse::OptionsValidation avecFils = validation;
    // Zero means that no thread count was given, so the build's own is used.
    if (avecFils.fils == 0) avecFils.fils = options.construction.fils;
    if (!options.toleranceAutomatique)
        return analyse::Valider(dataset::Liste(ds.specimens), ds.mesures, options.regles, avecFils);
    // Each training fold chooses its own tolerance, on its specimens alone: the figure then
    // says how the automatic choice does on specimens it never saw.
    const analyse::Constructeur choisirPuisConstruire = [&](const dataset::ListeSpecimens& entrainement,
                                                            const tree::ReglesConstruction& regles,
                                                            const tree::OptionsConstruction& construction) {
        // A second validation nested in the fold: it sees only `entrainement`, shares the outer
        // seed and gaps, and takes its threads from the `construction` handed to this fold.
        analyse::OptionsValidation interne;
        interne.plis = analyse::PlisDuChoix;
        interne.graine = validation.graine;
        interne.ecarts = validation.ecarts;
        interne.fils = construction.fils;
        const analyse::ChoixTolerance choix = analyse::ChoisirTolerance(entrainement, ds.mesures, regles, interne);
        // The build uses `choix.regles`, not `regles`, because the former carry the chosen
        // tolerance; it covers the whole training set again.
        return tree::ConstruireArbre(entrainement, choix.regles, construction);
    };
    return analyse::Valider(dataset::Liste(ds.specimens), ds.mesures, options.regles, avecFils, choisirPuisConstruire);
}

}  // namespace morvane::app
