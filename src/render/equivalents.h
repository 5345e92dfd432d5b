// Equivalent characters: the other characters that separate a test node's
// specimens exactly as its own test does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/specimen.h"

namespace morvane::render {

using dataset::ListeSpecimens;

// A character that splits a node's specimens as its test does, with the range that
// each side's specimens show on it.
// In a tolerant key, each side's range is its typical one, over its specimens that lie on
// its own side of the character's threshold, and the exceptional extremes are those of the
// specimens beyond it (dataset::Inconnu when a side has none, and always in the exact key).
struct CaractereEquivalent {
    std::int32_t caractere = 0;
    double minGauche = 0, maxGauche = 0, minDroite = 0, maxDroite = 0;
    double exceptionGauche = dataset::Inconnu, exceptionDroite = dataset::Inconnu;
};

// The qualifying characters below nombreCaracteres, in increasing index, idxRef left
// out; the same search as the text below, for callers that use the ranges themselves.
// As the renderers call it: every specimen has its own id, no value is NaN, and
// Gauche and Droite are disjoint parts of Specimens. Nothing qualifies when a side is
// empty (an empty Droite would have no range to show).
std::vector<CaractereEquivalent> CaracteresEquivalents(const ListeSpecimens& Specimens, const ListeSpecimens& Gauche,
                                                       const ListeSpecimens& Droite, std::size_t nombreCaracteres,
                                                       std::int32_t idxRef);

// The search a renderer calls for each test node: CaracteresEquivalents, or any
// search that gives the same result (the tests pass a literal one).
using RechercheEquivalents = std::vector<CaractereEquivalent> (*)(const ListeSpecimens& Specimens,
                                                                   const ListeSpecimens& Gauche,
                                                                   const ListeSpecimens& Droite,
                                                                   std::size_t nombreCaracteres, std::int32_t idxRef);

// The equivalents of a tolerant key's couplet, whose species keep the sides of the couplet
// (`droite[i]` for Specimens[i], every specimen with its species): the characters below
// nombreCaracteres, idxRef left out, in increasing index, that part the same species the
// same way within the tolerance. A character qualifies through a threshold t' among its
// known values when every species of the node has a known value of it, and each species
// has at most tree::ExceptionsPermises(tolerance, its specimens at the node) of them
// beyond t' and no more than on its own side (Gauche's species at or below t'). Of such
// thresholds, the one with the fewest exceptional specimens is kept, the smaller on a tie,
// as the tolerant builder chooses. Nothing qualifies when a side is empty. Throws
// ErreurHorsLimites when a specimen lacks a value below nombreCaracteres other than idxRef.
std::vector<CaractereEquivalent> CaracteresEquivalentsTolerants(const ListeSpecimens& Specimens,
                                                                const std::vector<bool>& droite,
                                                                std::size_t nombreCaracteres, std::int32_t idxRef,
                                                                double tolerance);

// One side's lines: CR LF + indent + "-> " + entry per character, or the empty text.
// AjouterTexteEquivalents appends them to `texte`. `tolerant`: the entries of a tolerant
// key (AjouterPlageEquivalent).
void AjouterTexteEquivalents(std::string& texte, const std::vector<CaractereEquivalent>& equivalents,
                             const std::vector<std::string>& mesures, bool droite, std::string_view indent,
                             std::string_view separateur, bool tolerant = false);
std::string TexteEquivalents(const std::vector<CaractereEquivalent>& equivalents,
                             const std::vector<std::string>& mesures, bool droite, const std::string& indent,
                             std::string_view separateur, bool tolerant = false);

// One entry as the key writes it: "<nom> dans [<min>, <max>]".
std::string EntreeEquivalent(const std::string& nom, double min, double max, std::string_view separateur);
// The same for one side of an equivalent, in an exact or a tolerant key: "<nom>" then
// AjouterPlageEquivalent.
std::string EntreeEquivalent(const std::string& nom, const CaractereEquivalent& e, bool droite, bool tolerant,
                             std::string_view separateur);

// What follows an equivalent's name on one side: " dans [<min>, <max>]" in the exact key,
// " " + AjouterPlageTolerante in a tolerant one.
void AjouterPlageEquivalent(std::string& texte, const CaractereEquivalent& e, bool droite, bool tolerant,
                            std::string_view separateur);

// A tolerant key's range as floras print it, with an en dash: "<min>–<max>", and the
// exceptional extreme, unless it is dataset::Inconnu, in parentheses on its side of the
// threshold: after the range on Gauche ("3–4,8(–5,1)"), before it on Droite
// ("(4,5–)4,9–6,9").
void AjouterPlageTolerante(std::string& texte, double min, double max, double exception, bool droite,
                           std::string_view separateur);

// The range of an entry alone: "[<min>, <max>]".
std::string IntervalleEquivalent(double min, double max, std::string_view separateur);

// "[<min><entre><max>]" appended to `texte`: the ranges of the key's lines (" ; ") and of
// their equivalents (", ").
void AjouterIntervalle(std::string& texte, double min, double max, std::string_view entre,
                       std::string_view separateur);

// Both outputs are overwritten: empty, or one CR LF + indent + "-> " + entry per
// qualifying character, left and right in step. Numbers use `separateur`.
void TrouverCaracteresEquivalentsParTexte(const ListeSpecimens& Specimens, const ListeSpecimens& Gauche,
                                          const ListeSpecimens& Droite, const std::vector<std::string>& mesures,
                                          std::int32_t idxRef, std::string& equivalentsGauche,
                                          std::string& equivalentsDroite, const std::string& indent,
                                          std::string_view separateur);

}  // namespace morvane::render
