// Identifying a specimen with a key: the one rule that decides a couplet, and the
// walk from couplet 1 to a species.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dataset/specimen.h"
#include "render/couplets.h"
#include "tree/noeud.h"

namespace morvane::analyse {

using dataset::ListeSpecimens;

// A closed range of observed values; empty (min > max) when nothing was observed.
struct Intervalle {
    double min = 0, max = 0;
    bool vide() const { return min > max; }
    bool contient(double v) const { return min <= v && v <= max; }
};

// The range of a character never measured.
inline constexpr Intervalle AucuneValeur{std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity()};

enum class Issue : std::uint8_t { Gauche, Droite, Arret };

// What one couplet decides.
struct Decision {
    Issue issue = Issue::Arret;
    // The character whose value decided: the couplet's own, or one of its equivalents
    // when that one was not observable; -1 when a lead was picked, or on a stop.
    std::int32_t caractere = -1;
    double valeur = 0;
    bool entreIntervalles = false;  // between the two leads' ranges of that character
    bool horsIntervalles = false;   // in neither range nor between them
};

// The key as identification walks it, with what the key shows at each couplet.
struct CleIdentification {
    const tree::TNoeud* racine = nullptr;
    std::vector<render::Couplet> couplets;  // key order, equivalents always found
    std::size_t nombreCaracteres = 0;
    // Each species' range of every character over the key's specimens (labels as the
    // builders compare them: exactly).
    std::unordered_map<std::string, std::vector<Intervalle>> plages;
};

// The key of a tree over the specimens it was built from, by the rules it was built with:
// a tolerant key's couplets are those the tolerant key prints.
CleIdentification PreparerCle(const tree::TNoeud* racine, const ListeSpecimens& specimens,
                              const std::vector<std::string>& mesures, const tree::ReglesConstruction& regles = {});

// The ranges the key prints for a lead, on its own character (empty when the lead's
// side kept no specimen) or on one of the couplet's equivalents. In a tolerant key, a
// range reaches out to its side's exceptional extreme, which the key prints too.
Intervalle PlageBranche(const render::Couplet& k, std::int32_t caractere, bool droite);

// True when the character is the couplet's own or one of its equivalents.
bool DecideAuCouplet(const render::Couplet& k, std::int32_t caractere);

// THE routing rule for a measured value. On the couplet's own character its threshold
// decides (at most: first lead); on an equivalent, the largest value of its first
// lead does, as a builder's threshold would. Either way the ranges printed for that
// character raise the flags. Throws Erreur when the character decides nothing here.
Decision DeciderParValeur(const render::Couplet& k, std::int32_t caractere, double valeur);

// A specimen's values at a couplet: its own character when known, else the first of
// its equivalents (key order) that is known, else a stop.
Decision Decider(const render::Couplet& k, std::span<const double> valeurs);

struct Etape {
    std::int32_t couplet = 0;  // position in the key: couplet number - 1
    Decision decision;
};

// A known value outside the observed range of a species.
struct HorsPlage {
    std::int32_t caractere = 0;
    double valeur = 0;
    Intervalle plage;  // empty when the species was never measured on the character
};

struct Identification {
    std::vector<Etape> chemin;              // the leads taken, from couplet 1
    const tree::TNoeud* feuille = nullptr;  // the leaf reached; null after a stop
    // The couplet whose character and equivalents were all unknown; its candidates are
    // EspecesSous, left to those who show them (a walk over the subtree).
    std::int32_t coupletArret = -1;
    std::vector<HorsPlage> horsEspece;      // the reached species' ranges that the values leave
    bool arret() const { return feuille == nullptr; }
};

Identification Identifier(const CleIdentification& cle, std::span<const double> valeurs);

// The child a lead goes to (a leaf, a test node, or null for a hole).
const tree::TNoeud* Enfant(const render::Couplet& k, bool droite);

// The species of the leaves below a couplet, each once, in key order.
std::vector<std::string> EspecesSous(const render::Couplet& k);

// The known values outside the species' observed ranges (a species never measured on
// a character has no range to fall in).
std::vector<HorsPlage> HorsPlagesEspece(const CleIdentification& cle, const std::string& espece,
                                           std::span<const double> valeurs);

// A value of the list, unknown past its end.
double ValeurOuInconnue(std::span<const double> valeurs, std::int32_t caractere);


// The leads taken, "1 → 2' → 5".
std::string TexteChemin(const std::vector<Etape>& chemin);

}  // namespace morvane::analyse
