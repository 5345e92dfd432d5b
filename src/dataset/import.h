// Reading a specimen CSV file into the dataset.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "dataset/dataset.h"
#include "text/regional.h"

namespace morvane::dataset {

inline constexpr const char* MessageTitres =
    "Erreur le titre de la première colonne doit être \"genre\" et le titre de la deuxième "
    "colonne doit être \"espece\" !";
inline constexpr const char* MessageColonnes = "Erreur le CSV doit avoir minimum 5 colonnes !";

struct ResultatImport {
    std::optional<std::string> rejet;       // the rejection message, when the header is refused
    std::size_t cellulesNonNumeriques = 0;  // value cells neither blank, "/" nor a number
};

// Replaces the dataset by the content of the file (all but CaracteresOK and
// minecarts). Errors are thrown (ErreurOuverture, ErreurIndexListe); a refused
// header is returned as a rejection and leaves the dataset as far as it got.
ResultatImport ProcessCSVFile(Dataset& ds, const std::string& InputFileName, const text::Regional& regional);

// The same from the file's bytes already in memory.
ResultatImport ImporterOctets(Dataset& ds, std::string_view octets, const text::Regional& regional);

}  // namespace morvane::dataset
