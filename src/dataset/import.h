// Reading a specimen CSV file into the dataset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dataset/acces_fichier.h"
#include "dataset/dataset.h"
#include "text/regional.h"

namespace morvane::dataset {

inline constexpr const char* MessageTitres =
    "Erreur le titre de la première colonne doit être \"genre\" et le titre de la deuxième "
    "colonne doit être \"espece\" !";
inline constexpr const char* MessageColonnes = "Erreur le CSV doit avoir minimum 5 colonnes !";


struct ResultatImport {
    std::optional<std::string> rejet;       // the rejection message, when the header is refused
    std::size_t cellulesRenseignees = 0;    // value cells neither blank nor "/"
    std::size_t cellulesNonNumeriques = 0;  // of those, the cells that are not numbers
    std::size_t caracteresIllisibles = 0;   // bytes that were not UTF-8, read as U+FFFD
};

// Replaces the dataset by the content of the file (all but CaracteresOK and
// minecarts). Errors are thrown (ErreurOuverture, ErreurIndexListe); a refused
// header is returned as a rejection and leaves the dataset as far as it got.
// Only a regular file is read ("Ce n'est pas un fichier ordinaire." otherwise, at
// once), up to 4 GiB, and only when its import fits in the memory available.
ResultatImport ProcessCSVFile(Dataset& ds, const std::string& InputFileName, const text::Regional& regional);

// The same from the file's bytes already in memory.
ResultatImport ImporterOctets(Dataset& ds, std::string_view octets, const text::Regional& regional);

// The same from standard input, whatever it is (a pipe too), with the same limits.
ResultatImport ImporterEntreeStandard(Dataset& ds, const text::Regional& regional);

namespace detail {
// ImporterOctets with the data lines read in at most `parties` stretches at once (a large
// table's lines are read so): the dataset, the result and the errors do not depend on it.
// `lues`, when given, takes how many stretches were read at once (1: the lines were read
// on one thread, as they are again when a stretch fails).
ResultatImport ImporterOctetsEnParties(Dataset& ds, std::string_view octets, const text::Regional& regional,
                                       std::size_t parties, std::size_t* lues = nullptr);
}  // namespace detail

}  // namespace morvane::dataset
