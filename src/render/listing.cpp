// The indented tree listing: two branch lines per test node, one line per leaf.
#include "render/listing.h"

#include <algorithm>

#include "render/couplets.h"
#include "render/detail/nom_caractere.h"

namespace morvane::render {

using tree::TNoeud;

namespace {

// Appends each line to one buffer as the walk meets it.
struct Listing {
    // Borrowed, like the separator: both must outlive the walk, which holds because a Listing
    // stays inside ArbreToString.
    const std::vector<std::string>& mesures;
    std::string_view separateur;
    std::int32_t depart;  // depth of the root
    std::string texte;

    // One tab per level, counted from the starting depth: a start of 1 and a depth of 2 give three
    // tabs. The sum is held at 0 because a negative one would turn into a huge string length.
    std::string Indent(std::int32_t profondeur) const {
        return std::string(static_cast<std::size_t>(std::max<std::int32_t>(depart + profondeur, 0)), '\t');
    }

    // The line break comes first rather than last, so text for what the side leads to can still
    // follow on the same line. The character's index is printed right after its name, as in
    // "nom0".
    void branche(const Couplet& k, bool droite) {
        const std::string indent = Indent(k.profondeur);
        texte += "\r\n" + indent + "-> " + detail::NomCaractere(mesures, k.caractere) + std::to_string(k.caractere);
        AjouterPlageCote(texte, CoteDe(k, droite), separateur);
        texte += TexteEquivalents(k.equivalents, mesures, droite, indent, separateur, k.tolerant);
    }
    // Nothing to close: the indentation is computed from the depth, not kept between calls.
    void finBranche(const Couplet&, bool) {}
    void feuille(const TNoeud& n, std::int32_t profondeur) { texte += "\r\n" + Indent(profondeur) + n.Espece; }
    // Continues the current line and, unlike the other callbacks, ends with the break.
    void absent(std::int32_t) { texte += "[nil]\r\n"; }
};

}  // namespace

std::string ArbreToString(const TNoeud* Noeud, const dataset::ListeSpecimens& Specimens,
                          const std::vector<std::string>& mesures, bool caracteresEquivalents, std::int32_t Profondeur,
                          std::string_view separateur, RechercheEquivalents recherche,
                          ParallelismeCouplets parallelisme) {
    Listing listing{mesures, separateur, Profondeur, {}};
    ParcourirEnListing(
        Noeud, CoupletsDeLaCle(Noeud, Specimens, mesures, caracteresEquivalents, recherche, parallelisme), listing);
    // A member of a local is not moved implicitly; without std::move the whole text would be
    // copied.
    return std::move(listing.texte);
}

std::string ArbreToString(const TNoeud* Noeud, const dataset::ListeSpecimens& Specimens,
                          const std::vector<std::string>& mesures, bool caracteresEquivalents, std::int32_t Profondeur,
                          std::string_view separateur, const tree::ReglesConstruction& regles,
                          ParallelismeCouplets parallelisme) {
    Listing listing{mesures, separateur, Profondeur, {}};
    // Same walk as above, with couplets drawn from the construction rules instead of a search
    // function.
    ParcourirEnListing(Noeud, CoupletsDeLaCle(Noeud, Specimens, mesures, caracteresEquivalents, regles, parallelisme),
                       listing);
    return std::move(listing.texte);
}

}  // namespace morvane::render
