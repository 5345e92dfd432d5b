// Identifying every specimen of another table with a key, and what to flag about each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analyse/identification.h"
#include "dataset/specimen.h"

namespace morvane::analyse {

// The first difference between the key's characters and those a file names, as the
// French message of an import error; nothing when they are the same.
std::optional<std::string> DifferenceCaracteres(const std::vector<std::string>& mesuresCle,
                                                const std::vector<std::string>& mesuresFichier);

struct SpecimenIdentifie {
    std::int32_t ligne = 0;
    std::string especeDonnee;  // empty when the line names no species
    Identification identification;
    // Only when the line names a species and the key proposes one.
    std::optional<bool> accord() const;
};

struct ResultatLot {
    std::vector<SpecimenIdentifie> specimens;  // file order
    std::size_t identifies = 0, arretes = 0, desaccords = 0;
    // The species below each couplet where a specimen stopped, found once per couplet.
    std::unordered_map<std::int32_t, std::vector<std::string>> candidats;

    // The candidates of a specimen that stopped; none for one that did not.
    const std::vector<std::string>& CandidatsDe(const SpecimenIdentifie& s) const;
};

ResultatLot IdentifierLot(const CleIdentification& cle, std::span<const dataset::TSpecimen> specimens);

enum class TypeDrapeau : std::uint8_t {
    InconnuDecide,     // the couplet's character unknown, an equivalent decided
    InconnuArret,      // unknown, and no equivalent known: the walk stopped
    EntreIntervalles,  // the value lies between the two leads' ranges
    HorsIntervalles,   // the value lies outside both
    HorsEspece,        // outside the proposed species' observed range
    Desaccord,         // the key proposes another species than the line gives
};

struct Drapeau {
    TypeDrapeau type = TypeDrapeau::Desaccord;
    std::int32_t couplet = -1;    // position in the key, for the couplet's flags
    std::int32_t caractere = -1;  // the couplet's character, or the one whose value is flagged
    std::int32_t decidePar = -1;  // InconnuDecide: the equivalent that decided
    double valeur = 0;
    Intervalle plage;  // HorsEspece: the species' observed range
};

// In the order of the walk, then the species checks.
std::vector<Drapeau> Drapeaux(const CleIdentification& cle, const SpecimenIdentifie& s);

// "couplet 3 : …", in French; numbers with the given separator.
std::string TexteDrapeau(const Drapeau& d, const std::vector<std::string>& mesures, const SpecimenIdentifie& s,
                         std::string_view separateur);

// One line a specimen, TAB-separated: line number, species proposed (or the stop and
// its candidates), leads taken, flags joined by " ; "; then LF.
std::string TexteSpecimen(const CleIdentification& cle, const ResultatLot& lot, const SpecimenIdentifie& s,
                          const std::vector<std::string>& mesures, std::string_view separateur);

// "Identifiés : 5, arrêtés : 1, en désaccord : 2" and LF.
std::string TexteTotaux(const ResultatLot& lot);

}  // namespace morvane::analyse
