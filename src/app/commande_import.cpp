// The import command and its status line.
#include "app/commande_import.h"

#include "commun/erreurs.h"
#include "dataset/caracteres.h"
#include "dataset/import.h"

namespace morvane::app {

namespace {

// Runs an import from a file, from memory or from standard input through one template: read,
// derive the usable characters, then compute the minimal gaps, in a single try block. A standard
// exception becomes data in the result: its text goes to the messages, while the diagnostic
// functions search what the dataset still holds for a line and a cause in the user's words. They
// must therefore run before the dataset is emptied. The text functions at the end turn that
// result, or the dataset's counts, into French sentences.
std::string champs(std::size_t n) { return std::to_string(n) + (n > 1 ? " champs" : " champ"); }

// Why the header was refused; it stays in Columns.
void diagnostiquerTitres(const dataset::Dataset& ds, ResultatImportCommande& r) {
    r.ligneEnCause = 1;
    const auto& titres = ds.Columns;
    // The count is tested first because the next two branches index titres[0] and titres[1].
    if (titres.size() < 2)
        r.causeEchec = champs(titres.size()) + " au lieu d'au moins 5";
    else if (titres[0] != "genre")
        r.causeEchec = "le titre de la première colonne est « " + titres[0] + " » au lieu de « genre »";
    else if (titres[1] != "espece")
        r.causeEchec = "le titre de la deuxième colonne est « " + titres[1] + " » au lieu de « espece »";
    else
        r.causeEchec = std::to_string(titres.size()) + " colonnes au lieu d'au moins 5";
}

// Where the reading stopped: the dataset holds the specimens read before the line
// at fault, and that line's fields.
void diagnostiquerLecture(const dataset::Dataset& ds, const std::exception& e, ResultatImportCommande& r) {
    // Only an index error is explained by counting fields; another error already carries its own
    // text, and no line is blamed.
    if (dynamic_cast<const ErreurIndexListe*>(&e) == nullptr) {
        r.causeEchec = e.what();
        return;
    }
    // Without measures the reading is taken to have stopped at the header, so the count comes from
    // Columns and the line is 1.
    if (ds.mesures.empty()) {
        if (ds.Columns.empty() && ds.csv.empty()) {
            r.causeEchec = "le fichier est vide";
            return;
        }
        r.ligneEnCause = 1;
        r.causeEchec = champs(ds.Columns.size()) + " au lieu d'au moins 5";
        return;
    }
    r.ligneEnCause = ds.specimens.size() + 2;
    r.causeEchec = champs(ds.temp.size()) + " au lieu de " + std::to_string(ds.Columns.size());
}

// The usable characters need every line as long as the first: the first shorter one.
void diagnostiquerCaracteres(const dataset::Dataset& ds, const std::exception& e, ResultatImportCommande& r) {
    if (ds.specimens.empty()) {
        r.causeEchec = "aucun spécimen sous la ligne des titres";
        return;
    }
    // The first specimen sets the expected length, and a longer line is passed over. The 2 added
    // to both figures below counts the genus and species columns: 1 character where 3 are expected
    // reads "3 champs au lieu de 5".
    const std::size_t attendus = ds.specimens.front().caracteres.size();
    for (const dataset::TSpecimen& s : ds.specimens) {
        if (s.caracteres.size() < attendus) {
            r.ligneEnCause = static_cast<std::size_t>(s.id);
            r.causeEchec = champs(s.caracteres.size() + 2) + " au lieu de " + std::to_string(attendus + 2);
            return;
        }
    }
    r.causeEchec = e.what();
}

// The three steps after the reading itself, which `lire` does.
template <class Lire>
ResultatImportCommande importer(dataset::Dataset& ds, Lire lire) {
    ResultatImportCommande r;
    bool lu = false;
    try {
        const dataset::ResultatImport import = lire();
        // From here on a failure belongs to the derivation steps and not to the reading, which
        // decides the diagnostic used in the handler.
        lu = true;
        r.cellulesRenseignees = import.cellulesRenseignees;
        r.cellulesNonNumeriques = import.cellulesNonNumeriques;
        r.caracteresIllisibles = import.caracteresIllisibles;
        // A refused header does not end the command: its cause is recorded now, and the steps
        // below still run on what the dataset holds.
        if (import.rejet) {
            r.messages.push_back(*import.rejet);
            diagnostiquerTitres(ds, r);
        }
        r.tableLue = !import.rejet;
        const dataset::ListeSpecimens tous = dataset::Liste(ds.specimens);
        ds.CaracteresOK = dataset::CaracteresUtilisables(tous, ds.mesures.size());
        dataset::CalculerMinEcarts(tous, ds.minecarts);
        // Set last, so that an exception in either derivation can never leave a success behind.
        r.reussi = !import.rejet;
    } catch (const std::exception& e) {
        r.messages.push_back(std::string("Erreur : \r") + e.what());
        // A refused header is the cause; what fails after it only follows from it.
        if (r.causeEchec.empty()) {
            if (lu)
                diagnostiquerCaracteres(ds, e, r);
            else
                diagnostiquerLecture(ds, e, r);
        }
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
    // The reading is passed as a lambda so that it runs inside the try block of importer, where a
    // failure to read is handled like the others. Capturing by reference is enough, since importer
    // calls it before returning.
    return importer(ds, [&] { return dataset::ProcessCSVFile(ds, chemin, regional); });
}

ResultatImportCommande ImporterOctets(dataset::Dataset& ds, std::string_view octets, const text::Regional& regional) {
    return importer(ds, [&] { return dataset::ImporterOctets(ds, octets, regional); });
}

ResultatImportCommande ImporterEntreeStandard(dataset::Dataset& ds, const text::Regional& regional) {
    return importer(ds, [&] { return dataset::ImporterEntreeStandard(ds, regional); });
}

std::optional<std::string> AvertissementSeparateur(const ResultatImportCommande& r, std::string_view separateur) {
    // Exactly half is still accepted: of 10 filled cells, 5 bad ones say nothing and 6 give the
    // warning. With no filled cell, 0 <= 0 also gives nothing.
    if (2 * r.cellulesNonNumeriques <= r.cellulesRenseignees) return std::nullopt;
    return "Attention : " + std::to_string(r.cellulesNonNumeriques) + " valeurs sur " +
           std::to_string(r.cellulesRenseignees) + " ne sont pas des nombres écrits avec le séparateur décimal « " +
           std::string(separateur) + " ».";
}

std::string TexteEchecImport(const ResultatImportCommande& r) {
    if (r.reussi) return {};
    std::string t = r.ligneEnCause ? "Import impossible, ligne " + std::to_string(*r.ligneEnCause) + " : "
                                   : std::string("Import impossible : ");
    t += r.causeEchec;
    // The prefix keeps t from being empty, so back() is valid; an error text that already ends
    // with a full stop does not get a second one.
    if (t.back() != '.') t += '.';
    return t;
}

std::optional<std::string> ComplementEchecImport(const ResultatImportCommande& r) {
    if (r.reussi) return std::nullopt;
    // A known line number is always worth telling. Without one, the sentence is dropped when the
    // last message already ends with the cause, as it does when the cause is e.what(); "le fichier
    // est vide" is still told unless the error said the same.
    if (!r.ligneEnCause && !r.messages.empty() && r.messages.back().ends_with(r.causeEchec)) return std::nullopt;
    return TexteEchecImport(r);
}

std::optional<std::string> AvertissementUtf8(const ResultatImportCommande& r) {
    if (r.caracteresIllisibles == 0) return std::nullopt;
    const bool plusieurs = r.caracteresIllisibles > 1;
    return std::to_string(r.caracteresIllisibles) + (plusieurs ? " caractères illisibles" : " caractère illisible") +
           " : le fichier n'est pas en UTF-8 ; enregistrez-le en « CSV UTF-8 ».";
}

namespace {

// Zero takes the singular, as French does: "0 espèce", "1 espèce", "2 espèces".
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
