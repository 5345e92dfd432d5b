// The key of the last generation, kept with everything needed to show it again exactly.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "analyse/choix_tolerance.h"
#include "app/generation.h"
#include "dataset/dataset.h"
#include "render/couplets.h"
#include "tree/noeud.h"

namespace morvane::app {

// What a command that needs a generated key says before any generation.
inline constexpr const char* MessageAucuneCle = "Aucune clé : générez d'abord un arbre CART ou C4.5.";

// A built tree and the rules it was built with. It refers to the table it was built from
// (`table`, never null): the table must outlive it, and an import, which replaces the
// table, makes it meaningless, so its holder drops it then. Its rules hold copies of the
// table's gaps and usable characters, so that editing the thresholds afterwards does not
// change what the kept key says.
struct CleGeneree {
    tree::PNoeud arbre;         // never null: a build gives a leaf at least
    // The generation's options, whose rules are complete: the method and the grouping,
    // with the gaps, the usable characters and the character count at the time of the build.
    OptionsGeneration options;
    const dataset::Dataset* table = nullptr;
    dataset::ListeSpecimens specimens;  // the whole table, as the renderers walk it
    // With the automatic tolerance: every pair tried, and the one the key was built with.
    std::vector<analyse::EssaiTolerance> essais;
    std::size_t essaiChoisi = 0;
};

// Builds the key of the chosen method over the whole table, with its current gaps and
// usable characters. It does not check the table's size, which Generer does. The errors
// of the build are thrown.
std::shared_ptr<const CleGeneree> ConstruireCle(const dataset::Dataset& ds, const OptionsGeneration& options);

// The text of a kept key in a format, as the window shows it, with the equivalent
// characters when the key's options ask for them. The errors of the rendering are thrown.
std::string TexteCle(const CleGeneree& cle, Format format, std::string_view separateur);

// The threads that work out a kept key's couplets: as many as its build had.
render::ParallelismeCouplets ParallelismeCle(const CleGeneree& cle);

}  // namespace morvane::app
