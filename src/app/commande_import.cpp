// The import command and its status line.
#include "app/commande_import.h"

#include "commun/erreurs.h"
#include "dataset/caracteres.h"
#include "dataset/import.h"

namespace morvane::app {

namespace {

// The three steps after the reading itself, which `lire` does.
template <class Lire>
ResultatImportCommande importer(dataset::Dataset& ds, Lire lire) {
    ResultatImportCommande r;
    try {
        const dataset::ResultatImport import = lire();
        r.cellulesRenseignees = import.cellulesRenseignees;
        r.cellulesNonNumeriques = import.cellulesNonNumeriques;
        if (import.rejet) r.messages.push_back(*import.rejet);
        r.tableLue = !import.rejet;
        const dataset::ListeSpecimens tous = dataset::Liste(ds.specimens);
        ds.CaracteresOK = dataset::CaracteresUtilisables(tous, ds.mesures.size());
        dataset::CalculerMinEcarts(tous, ds.minecarts);
        r.reussi = !import.rejet;
    } catch (const std::exception& e) {
        r.messages.push_back(std::string("Erreur : \r") + e.what());
        // Never leave a partial table with another file's characters and gaps to build from.
        ds.specimens.clear();
        ds.CaracteresOK.clear();
        ds.minecarts.clear();
        r.reussi = false;
    }
    return r;
}

}  // namespace

ResultatImportCommande ImporterFichier(dataset::Dataset& ds, const std::string& chemin,
                                       const text::Regional& regional) {
    return importer(ds, [&] { return dataset::ProcessCSVFile(ds, chemin, regional); });
}

ResultatImportCommande ImporterOctets(dataset::Dataset& ds, std::string_view octets, const text::Regional& regional) {
    return importer(ds, [&] { return dataset::ImporterOctets(ds, octets, regional); });
}

ResultatImportCommande ImporterEntreeStandard(dataset::Dataset& ds, const text::Regional& regional) {
    return importer(ds, [&] { return dataset::ImporterEntreeStandard(ds, regional); });
}

std::optional<std::string> AvertissementSeparateur(const ResultatImportCommande& r, std::string_view separateur) {
    if (2 * r.cellulesNonNumeriques <= r.cellulesRenseignees) return std::nullopt;
    return "Attention : " + std::to_string(r.cellulesNonNumeriques) + " valeurs sur " +
           std::to_string(r.cellulesRenseignees) + " ne sont pas des nombres écrits avec le séparateur décimal « " +
           std::string(separateur) + " ».";
}

namespace {

std::string compte(std::size_t n, const char* singulier, const char* pluriel) {
    return std::to_string(n) + " " + (n > 1 ? pluriel : singulier);
}

}  // namespace

std::string TexteResume(const dataset::Dataset& ds, std::size_t cellulesNonNumeriques) {
    std::string t = compte(ds.specimens.size(), "spécimen", "spécimens") + ", " +
                    compte(ds.SpeciesList.size(), "espèce", "espèces") + ", " +
                    compte(ds.mesures.size(), "caractère", "caractères") + " (" +
                    compte(ds.CaracteresOK.size(), "utilisable", "utilisables") + ")";
    if (cellulesNonNumeriques == 0)
        t += ", toutes les valeurs sont des nombres";
    else
        t += ", " + compte(cellulesNonNumeriques, "valeur non numérique lue comme inconnue",
                           "valeurs non numériques lues comme inconnues") +
             " (vérifiez le séparateur décimal)";
    return t + ".";
}

}  // namespace morvane::app
