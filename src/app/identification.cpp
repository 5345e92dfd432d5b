// Identification commands: glue between the kept key, the tables and src/analyse.
#include "app/identification.h"

#include "dataset/import.h"
#include "tree/repartition.h"

namespace morvane::app {

namespace {

tree::Methode MethodeArbre(Methode m) { return m == Methode::CART ? tree::Methode::CART : tree::Methode::C45; }

}  // namespace

CleAIdentifier PreparerIdentification(const CleGeneree& cle) {
    CleAIdentifier r;
    r.cle = analyse::PreparerCle(cle.arbre.get(), cle.specimens, cle.table->mesures);
    r.specimensParFeuille =
        analyse::CompterParFeuille(cle.arbre.get(), cle.specimens, MethodeArbre(cle.options.methode));
    return r;
}

TableAIdentifier LireTableAIdentifier(const std::string& chemin, const std::vector<std::string>& mesures,
                                      const text::Regional& regional) {
    TableAIdentifier r;
    const dataset::ResultatImport import = dataset::ProcessCSVFile(r.table, chemin, regional);
    r.rejet = import.rejet ? import.rejet : analyse::DifferenceCaracteres(mesures, r.table.mesures);
    return r;
}

analyse::ResultatValidation Valider(const dataset::Dataset& ds, const OptionsGeneration& options,
                                    const analyse::OptionsValidation& validation) {
    const std::size_t nombreNoms = ds.mesures.size();
    const analyse::Constructeur construire = [&options, nombreNoms](const dataset::ListeSpecimens& entrainement,
                                                                     const std::vector<std::int32_t>& caracteresOK,
                                                                     const std::vector<double>& ecarts) {
        return ConstruireArbre(entrainement, options, caracteresOK, ecarts, nombreNoms);
    };
    return analyse::Valider(dataset::Liste(ds.specimens), ds.mesures, construire, validation);
}

}  // namespace morvane::app
