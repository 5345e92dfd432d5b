// The specimen table: the records and the storage that their labels and values live in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "dataset/specimen.h"

namespace morvane::dataset {

// Records in table order, read like a vector of TSpecimen. Each label is kept once
// however many specimens carry it, and the values of all specimens are packed in
// large blocks: a specimen costs its record and its values, nothing per allocation.
// Records never move their labels or values, so derived lists and views stay valid
// until the table is cleared or destroyed (moving the table keeps them valid too).
class TableSpecimens {
public:
    TableSpecimens() = default;
    TableSpecimens(const TableSpecimens& autre);
    TableSpecimens& operator=(const TableSpecimens& autre);
    TableSpecimens(TableSpecimens&&) noexcept = default;
    TableSpecimens& operator=(TableSpecimens&&) noexcept = default;

    std::size_t size() const { return m_specimens.size(); }
    bool empty() const { return m_specimens.empty(); }
    const TSpecimen* data() const { return m_specimens.data(); }
    const TSpecimen& operator[](std::size_t i) const { return m_specimens[i]; }
    // A record may be changed, e.g. its values cut short or its id set; what it then
    // refers to must outlive the table.
    TSpecimen& operator[](std::size_t i) { return m_specimens[i]; }
    const TSpecimen& front() const { return m_specimens.front(); }
    const TSpecimen& back() const { return m_specimens.back(); }
    std::vector<TSpecimen>::const_iterator begin() const { return m_specimens.begin(); }
    std::vector<TSpecimen>::const_iterator end() const { return m_specimens.end(); }
    operator std::span<const TSpecimen>() const { return m_specimens; }

    // Appends a specimen; its label and values are copied into the table.
    const TSpecimen& Ajouter(std::string_view espece, std::span<const double> valeurs, std::int32_t id);
    const TSpecimen& Ajouter(std::string_view espece, std::initializer_list<double> valeurs, std::int32_t id) {
        return Ajouter(espece, std::span<const double>(valeurs.begin(), valeurs.size()), id);
    }
    // The same from a record of another table (or one whose label and values outlive the call).
    const TSpecimen& push_back(const TSpecimen& s) { return Ajouter(s.espece, s.caracteres, s.id); }
    // Specimen i takes these values (copied) instead of its own.
    void RemplacerValeurs(std::size_t i, std::span<const double> valeurs);

    // The import's way in: the label kept once, then room for a specimen's values.
    std::string_view Etiquette(std::string_view espece);
    // Room for n values that stays where it is; the caller fills it before reading it.
    double* Place(std::size_t n);
    void AjouterRecord(const TSpecimen& s) { m_specimens.push_back(s); }

    // Appends n empty records, to be filled in place (the import's readers fill theirs at once).
    void AjouterRecords(std::size_t n) { m_specimens.resize(m_specimens.size() + n); }
    // Takes the value blocks of autre, and keeps once here the labels of records [debut, fin),
    // which were filled from autre; autre is left empty.
    void Adopter(TableSpecimens&& autre, std::size_t debut, std::size_t fin);

    void reserve(std::size_t specimens) { m_specimens.reserve(specimens); }
    // Empties the table and gives its memory back.
    void clear();

    // What one specimen with this many values takes, besides its label.
    static constexpr std::size_t OctetsParSpecimen(std::size_t valeurs) {
        return sizeof(TSpecimen) + valeurs * sizeof(double);
    }

private:
    struct Hachage {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    std::vector<TSpecimen> m_specimens;
    // Node-based: a label keeps its place while others are added.
    std::unordered_set<std::string, Hachage, std::equal_to<>> m_etiquettes;
    std::vector<std::unique_ptr<double[]>> m_blocs;
    double* m_libre = nullptr;  // the unused end of the last block
    std::size_t m_resteDuBloc = 0;
};

}  // namespace morvane::dataset
