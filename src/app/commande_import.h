// The import command: read the file, then derive the usable characters and gaps.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/dataset.h"
#include "text/regional.h"

namespace morvane::app {

struct ResultatImportCommande {
    // The message boxes to show, in order: a rejection of the header, then
    // "Erreur : " + CR + the message of an error. Empty when all went well.
    std::vector<std::string> messages;
    bool tableLue = false;  // the file was read to its end and accepted: the selectors take its lists
    bool reussi = false;    // every step ran to its end without rejection or error
    std::size_t cellulesRenseignees = 0;    // value cells neither blank nor "/"
    std::size_t cellulesNonNumeriques = 0;  // of those, the cells read as unknown because not numbers
    std::size_t caracteresIllisibles = 0;   // bytes that were not UTF-8, read as U+FFFD
    // When the import failed: the line it stopped at (1 is the header), if one is to
    // blame, and why, in the user's words ("1 champ au lieu de 5").
    std::optional<std::size_t> ligneEnCause;
    std::string causeEchec;
};

// ProcessCSVFile, then CaracteresUtilisables into CaracteresOK and CalculerMinEcarts
// into minecarts. An error in any step leaves no table to build from: specimens,
// CaracteresOK and minecarts are emptied.
ResultatImportCommande ImporterFichier(dataset::Dataset& ds, const std::string& chemin,
                                       const text::Regional& regional);

// The same command on a file's bytes already in memory (tests, benchmarks, fuzzing).
ResultatImportCommande ImporterOctets(dataset::Dataset& ds, std::string_view octets, const text::Regional& regional);

// The same command on standard input ("-" on the command line).
ResultatImportCommande ImporterEntreeStandard(dataset::Dataset& ds, const text::Regional& regional);

// When more than half of the value cells are not numbers, most likely read with the
// wrong decimal separator: the warning that says so, naming the separator in use.
std::optional<std::string> AvertissementSeparateur(const ResultatImportCommande& r, std::string_view separateur);

// What a failed import tells beside its message boxes: "Import impossible, ligne 17 :
// 1 champ au lieu de 5." Empty after a successful one.
std::string TexteEchecImport(const ResultatImportCommande& r);

// The same, only when it tells more than the messages do (the command line prints
// both on one stream): not when the cause is the error's own text.
std::optional<std::string> ComplementEchecImport(const ResultatImportCommande& r);

// When some bytes were not UTF-8 (a file saved in Windows-1252, most likely): the
// warning that says how many characters could not be read and what to do.
std::optional<std::string> AvertissementUtf8(const ResultatImportCommande& r);

// The status line after an import: what was read, in French.
std::string TexteResume(const dataset::Dataset& ds, std::size_t cellulesNonNumeriques);

}  // namespace morvane::app
