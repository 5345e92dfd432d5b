// One specimen of the table and the lists that refer to specimens.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace morvane::dataset {

// A value is unknown exactly when it equals this (exact comparison).
inline constexpr double Inconnu = -1.0;

// The values of one specimen, read-only, where its table keeps them (TableSpecimens).
// Reads like a vector of doubles; no value is copied.
class Valeurs {
public:
    constexpr Valeurs() = default;
    constexpr Valeurs(const double* debut, std::size_t taille) : m_debut(debut), m_taille(taille) {}

    constexpr std::size_t size() const { return m_taille; }
    constexpr bool empty() const { return m_taille == 0; }
    constexpr const double* data() const { return m_debut; }
    constexpr const double& operator[](std::size_t i) const { return m_debut[i]; }
    constexpr const double* begin() const { return m_debut; }
    constexpr const double* end() const { return m_debut + m_taille; }
    constexpr const double& front() const { return m_debut[0]; }
    constexpr const double& back() const { return m_debut[m_taille - 1]; }
    // The first n values (n at most size()).
    constexpr Valeurs first(std::size_t n) const { return {m_debut, n}; }

    constexpr operator std::span<const double>() const { return {m_debut, m_taille}; }

    friend bool operator==(Valeurs a, Valeurs b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }
    friend bool operator==(Valeurs a, const std::vector<double>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    const double* m_debut = nullptr;
    std::size_t m_taille = 0;
};

// One data line of the CSV file. The label and the values live in the table that
// holds the record (TableSpecimens); a copy of the record shares them.
struct TSpecimen {
    std::string_view espece;  // genus, space, epithet, trimmed as a whole
    Valeurs caracteres;       // one value per field after the second; -1 if unknown
    std::int32_t id = 0;      // the line number in the file (header is line 1)
};

// A derived specimen list: refers to a table's records and owns none.
using ListeSpecimens = std::vector<const TSpecimen*>;

// The whole table as a derived list, in table order.
ListeSpecimens Liste(std::span<const TSpecimen> specimens);

// Value idx of a specimen; throws ErreurHorsLimites when the specimen has none.
double Valeur(const TSpecimen& s, std::int32_t idx);

}  // namespace morvane::dataset
