// One specimen of the table and the lists that refer to specimens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace morvane::dataset {

// A value is unknown exactly when it equals this (exact comparison).
inline constexpr double Inconnu = -1.0;

// One data line of the CSV file.
struct TSpecimen {
    std::string espece;               // genus, space, epithet, trimmed as a whole
    std::vector<double> caracteres;   // one value per field after the second; -1 if unknown
    std::int32_t id = 0;              // the line number in the file (header is line 1)
};

// A derived specimen list: refers to the dataset's records and owns none.
using ListeSpecimens = std::vector<const TSpecimen*>;

// The whole table as a derived list, in table order.
ListeSpecimens Liste(const std::vector<TSpecimen>& specimens);

// Value idx of a specimen; throws ErreurHorsLimites when the specimen has none.
double Valeur(const TSpecimen& s, std::int32_t idx);

}  // namespace morvane::dataset
