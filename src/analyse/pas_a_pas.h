// Identifying one specimen couplet by couplet, as the window's dialog does: the walk's
// state, the user's answers decided by the routing rule, and what the dialog shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "analyse/identification.h"
#include "tree/repartition.h"

namespace morvane::analyse {

// Per leaf, the species of the table's specimens that the build put there, the most
// numerous first (the leaf's own, then the order met, on a tie).
using SpecimensParFeuille =
    std::unordered_map<const tree::TNoeud*, std::vector<std::pair<std::string, std::size_t>>>;
SpecimensParFeuille CompterParFeuille(const tree::TNoeud* racine, const ListeSpecimens& specimens,
                                      tree::Methode methode);
// The same by the rules of the key, whose tolerance sends every specimen with its species.
SpecimensParFeuille CompterParFeuille(const tree::TNoeud* racine, const ListeSpecimens& specimens,
                                      const tree::ReglesConstruction& regles);

// The leads taken so far.
struct PasAPas {
    std::vector<Etape> chemin;
};

struct Position {
    std::int32_t couplet = -1;              // the couplet asked; -1 once the walk is over
    const tree::TNoeud* feuille = nullptr;  // the leaf reached (null on a lead to nothing)
};
Position Ou(const CleIdentification& cle, const PasAPas& pas);

// The user takes a lead. Throws Erreur once the walk is over.
void ChoisirBranche(const CleIdentification& cle, PasAPas& pas, bool droite);

// The user gives a value of the couplet's character, or of one of its equivalents when
// that one is not observable; the routing rule decides. Throws Erreur once the walk is
// over, or for a character that does not decide this couplet.
Decision SaisirValeur(const CleIdentification& cle, PasAPas& pas, std::int32_t caractere, double valeur);

// One couplet back; false when at couplet 1 already.
bool Retour(PasAPas& pas);

// The values given along the path, by character (-1 where none; the latest wins).
std::vector<double> ValeursSaisies(const CleIdentification& cle, const PasAPas& pas);

// A lead as the key writes it, on one line: "2': Longueur dans [4 ; 6,5] → Rosa gallica".
std::string TexteBranche(const CleIdentification& cle, const std::vector<std::string>& mesures, std::int32_t couplet,
                         bool droite, std::string_view separateur);

// The equivalents of a lead as the key lists them: "Hauteur dans [10,5, 12]".
std::vector<std::string> TextesEquivalents(const CleIdentification& cle, const std::vector<std::string>& mesures,
                                           std::int32_t couplet, bool droite, std::string_view separateur);

// "valeur entre les deux intervalles", "hors des intervalles observés", or "".
std::string TexteDecision(const Decision& d);

struct LigneFiche {
    std::int32_t caractere = 0;
    Intervalle plage;          // the species' observed range
    double saisie = -1;        // the value given, -1 when none
    bool hors = false;         // given and outside the range
};

// What the dialog shows at a leaf.
struct FicheFeuille {
    std::string espece;
    std::vector<std::pair<std::string, std::size_t>> specimens;  // as CompterParFeuille
    std::vector<LigneFiche> caracteres;                           // every character, in order
};
FicheFeuille Fiche(const CleIdentification& cle, const SpecimensParFeuille& comptes, const PasAPas& pas);

std::string TexteFiche(const FicheFeuille& fiche, const std::vector<std::string>& mesures,
                       std::string_view separateur);

}  // namespace morvane::analyse
