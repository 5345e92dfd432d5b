// Keys that tolerate exceptional specimens: a species stays in one place of the key, except
// for the few of its specimens that lie beyond a couplet's threshold, as floras print them
// in parentheses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dataset/specimen.h"
#include "tree/construction.h"
#include "tree/noeud.h"
#include "tree/regles_construction.h"

namespace morvane::tree {

// The largest tolerance, excluded: at one half, a species could lie as much beyond the
// threshold as on its own side.
inline constexpr double ToleranceMaximale = 0.5;

// The most exceptional specimens that a species may have at a couplet, out of its
// `specimens` specimens at the node: the whole part of tolerance × specimens. The product
// is nudged up by a billionth, so that a share such as 5 % of 20 gives 1 and not 0 when
// the binary product falls a hair below the whole number.
std::size_t ExceptionsPermises(double tolerance, std::size_t specimens);

// Where a test node of a tolerant key sends the specimens of `noeud`: every specimen goes
// with its species, and a species goes to the side that holds most of its specimens with
// a known value of the tested character, Gauche on a tie. A species without any known
// value there goes to Gauche; the build never makes such a test, whose key would not say
// where that species lies. Species are told apart by their exact labels, as the builders
// tell them. `droite[i]` is set for the specimens sent to Droite.
std::vector<bool> CotesParEspece(const dataset::ListeSpecimens& noeud, std::int32_t caractere, double seuil);

// A new tree for the list, built with the tolerance of `regles` (0 < tolerance < 0.5), its
// gaps multiplied by its gap factor. Each couplet keeps the criterion of the rules' method
// (CART's weighted Gini impurity, lowest wins; C4.5's gain ratio, highest wins), worked
// out on the sides that the species take, every specimen of a species with it. A test is
// admissible when every species of the node has a known value of the character, when no
// species has more exceptional specimens than ExceptionsPermises allows, and when the
// largest typical value sent to Gauche and the smallest typical value sent to Droite pass
// the gap test of the exact key. Ties keep the first best test: the earlier character
// (CART: in the order of caracteresOK; C4.5: ascending), then the smaller threshold.
// The options change neither the tree nor the error that a build ends with.
PNoeud ConstruireArbreTolerant(const dataset::ListeSpecimens& specimens, const ReglesConstruction& regles,
                               const OptionsConstruction& options = {});

// The trees of tolerant rules (0 < tolerance < 0.5) that differ only in their tolerance and
// gap factor, in one build: tree k is ConstruireArbreTolerant's for variantes[k], whose
// other rules are the first variant's. Each node is searched once for every variant that
// reaches it, each character swept once for all of them; the variants whose tests send the
// same species to a side share that side's search. The progress counts the specimens that
// reach a leaf of the first variant's tree. The build ends with the first error that any
// variant meets.
std::vector<PNoeud> ConstruireArbresTolerants(const dataset::ListeSpecimens& specimens,
                                              const std::vector<const ReglesConstruction*>& variantes,
                                              const OptionsConstruction& options = {});

// The trees of several rules over the same list, which differ only in their tolerance and
// gap factor: tree k is the tree of variantes[k], exactly as ConstruireArbre(specimens,
// variantes[k], options) builds it, and a failed call throws the error that those calls,
// one after the other, would meet first. The exact variants (tolerance 0) are built one by
// one; the tolerant ones together, by ConstruireArbresTolerants. Variants whose other
// rules differ anyway are built apart. The progress follows the first variant's build
// alone; a stop request ends the whole call.
std::vector<PNoeud> ConstruireArbres(const dataset::ListeSpecimens& specimens,
                                     const std::vector<ReglesConstruction>& variantes,
                                     const OptionsConstruction& options = {});

}  // namespace morvane::tree
