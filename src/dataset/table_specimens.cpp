// The specimen table's storage: labels kept once, values packed in blocks.
#include "dataset/table_specimens.h"

#include <algorithm>

namespace morvane::dataset {

namespace {

// 512 KiB: large enough to be mapped on demand, small enough that a table of a few
// specimens does not hold much more than it uses.
constexpr std::size_t ValeursParBloc = std::size_t(1) << 16;

}  // namespace

TableSpecimens::TableSpecimens(const TableSpecimens& autre) { *this = autre; }

TableSpecimens& TableSpecimens::operator=(const TableSpecimens& autre) {
    if (this == &autre) return *this;
    TableSpecimens copie;
    copie.reserve(autre.size());
    for (const TSpecimen& s : autre) copie.push_back(s);
    return *this = std::move(copie);
}

std::string_view TableSpecimens::Etiquette(std::string_view espece) {
    auto it = m_etiquettes.find(espece);
    if (it == m_etiquettes.end()) it = m_etiquettes.emplace(espece).first;
    return *it;
}

double* TableSpecimens::Place(std::size_t n) {
    if (n > m_resteDuBloc) {
        const std::size_t taille = std::max(n, ValeursParBloc);
        m_blocs.push_back(std::make_unique_for_overwrite<double[]>(taille));
        m_libre = m_blocs.back().get();
        m_resteDuBloc = taille;
    }
    double* const place = m_libre;
    m_libre += n;
    m_resteDuBloc -= n;
    return place;
}

const TSpecimen& TableSpecimens::Ajouter(std::string_view espece, std::span<const double> valeurs, std::int32_t id) {
    // Both are copied before the record exists: valeurs may be another record's of this table.
    const std::string_view etiquette = Etiquette(espece);
    double* const place = Place(valeurs.size());
    std::copy(valeurs.begin(), valeurs.end(), place);
    m_specimens.push_back(TSpecimen{etiquette, Valeurs(place, valeurs.size()), id});
    return m_specimens.back();
}

void TableSpecimens::RemplacerValeurs(std::size_t i, std::span<const double> valeurs) {
    double* const place = Place(valeurs.size());
    std::copy(valeurs.begin(), valeurs.end(), place);
    m_specimens[i].caracteres = Valeurs(place, valeurs.size());
}

void TableSpecimens::Adopter(TableSpecimens&& autre, std::size_t debut, std::size_t fin) {
    if (&autre == this) return;
    // Records of one label come in runs: its copy here is looked up once per run.
    std::string_view source, copie;
    for (std::size_t i = debut; i < fin; ++i) {
        std::string_view& espece = m_specimens[i].espece;
        if (espece.data() != source.data() || espece.size() != source.size()) {
            source = espece;
            copie = Etiquette(espece);
        }
        espece = copie;
    }
    // Blocks are only owned here: the free end of this table's last one stays where it is.
    for (std::unique_ptr<double[]>& bloc : autre.m_blocs) m_blocs.push_back(std::move(bloc));
    autre.clear();
}

void TableSpecimens::clear() { *this = TableSpecimens(); }

}  // namespace morvane::dataset
