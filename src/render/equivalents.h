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
struct CaractereEquivalent {
    std::int32_t caractere = 0;
    double minGauche = 0, maxGauche = 0, minDroite = 0, maxDroite = 0;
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

// One side's lines: CR LF + indent + "-> " + entry per character, or the empty text.
// AjouterTexteEquivalents appends them to `texte`.
void AjouterTexteEquivalents(std::string& texte, const std::vector<CaractereEquivalent>& equivalents,
                             const std::vector<std::string>& mesures, bool droite, std::string_view indent,
                             std::string_view separateur);
std::string TexteEquivalents(const std::vector<CaractereEquivalent>& equivalents,
                             const std::vector<std::string>& mesures, bool droite, const std::string& indent,
                             std::string_view separateur);

// One entry as the key writes it: "<nom> dans [<min>, <max>]".
std::string EntreeEquivalent(const std::string& nom, double min, double max, std::string_view separateur);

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
