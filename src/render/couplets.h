// The couplets of the botanical key as data, worked out once from a tree: ranges,
// equivalent characters, leads and where each couplet is reached from. The key text,
// the listing, the exports and identification all walk them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/specimen.h"
#include "render/equivalents.h"
#include "tree/noeud.h"
#include "tree/regles_construction.h"

namespace morvane::render {

struct Couplet {
    const tree::TNoeud* noeud = nullptr;
    std::int32_t caractere = 0;
    double seuil = 0;
    // The ranges the key prints: smallest and largest known value of each side's
    // specimens, -1 for a side left without any (its specimens dropped above). In a
    // tolerant key, each side's typical range: over its specimens on its own side of the
    // threshold (at most the threshold for Gauche, above it for Droite).
    double minGauche = -1, maxGauche = -1, minDroite = -1, maxDroite = -1;
    // A tolerant key's couplet, whose sides hold whole species and their exceptional
    // specimens beyond the threshold.
    bool tolerant = false;
    // The exceptional extremes of a tolerant key: the largest value above the threshold
    // among Gauche's specimens, the smallest at or below it among Droite's; -1 for a side
    // without exceptional specimens, and always in the exact key.
    double exceptionGauche = -1, exceptionDroite = -1;
    std::vector<CaractereEquivalent> equivalents;  // only when asked for
    // Where each lead goes: the position of the next couplet in the list, or -1 when
    // the child is a leaf (or missing).
    std::int32_t suivantGauche = -1, suivantDroite = -1;
    // The couplet whose lead sends here (its position, -1 for the first), and by which line.
    std::int32_t depuis = -1;
    bool depuisDroite = false;
    std::int32_t profondeur = 0;  // of the test node, the root at 0
};

// The threads that work out the couplets; they change neither the couplets nor the error.
struct ParallelismeCouplets {
    std::size_t fils = 1;  // 0 or 1: everything on the calling thread
    // A subtree of at least this many specimens is a task of its own: below, a task costs
    // more than it saves.
    std::size_t specimensParTache = 4096;
    // The key's text is written in parts of at least this many couplets, one a thread: a
    // smaller key is written on one thread, its parts and their joining costing more room
    // than the time they save.
    std::size_t coupletsParPartie = 65536;
};

// The couplets in key order: couplet k is entry k - 1 (pre-order, left first). Each
// node's specimens are partitioned as the key does, those unknown on its character
// passed to neither side. Errors as ArbreToCleBotanique raises them: the first in key
// order, whatever the threads. Iterative, so a tree of any depth is walked without deep
// recursion. A search other than CaracteresEquivalents gets each node's specimens in
// table order, on the calling thread.
std::vector<Couplet> CoupletsDeLaCle(const tree::TNoeud* Noeud, const dataset::ListeSpecimens& Specimens,
                                     const std::vector<std::string>& mesures, bool caracteresEquivalents,
                                     RechercheEquivalents recherche = CaracteresEquivalents,
                                     ParallelismeCouplets parallelisme = {});

// The couplets of a key built by `regles`. Without a tolerance, those above with
// CaracteresEquivalents. With one, each node's specimens are partitioned as the tolerant
// build sent them: every specimen with its species (tree::CotesParEspece), those unknown
// on the tested character too, and each side gets its typical range and its exceptional
// extreme; the equivalents are CaracteresEquivalentsTolerants. The tolerant walk runs on
// the calling thread, its errors the first in key order.
std::vector<Couplet> CoupletsDeLaCle(const tree::TNoeud* Noeud, const dataset::ListeSpecimens& Specimens,
                                     const std::vector<std::string>& mesures, bool caracteresEquivalents,
                                     const tree::ReglesConstruction& regles, ParallelismeCouplets parallelisme = {});

// One side of a couplet, as its line of the key reads it.
struct Cote {
    double min, max;
    const tree::TNoeud* enfant;  // null only in a tree no builder makes
    std::int32_t suivant;        // the next couplet's position, -1 for a leaf or a missing child
    bool droite;                 // the second lead
    bool tolerant;               // the couplet's
    double exception;            // the side's exceptional extreme, -1 for none
};
Cote CoteDe(const Couplet& k, bool droite);

// The side's range as the key prints it: "[min ; max]"; in a tolerant key, "min–max" with
// its exceptional extreme in parentheses (AjouterPlageTolerante). A tolerant side without
// any value prints as the exact key prints it.
std::string IntervalleCote(const Cote& cote, std::string_view separateur);
// What follows the character's name on a lead: " dans [min ; max]", or " " and the
// tolerant range.
void AjouterPlageCote(std::string& texte, const Cote& cote, std::string_view separateur);

// What the exports write from: a tree, its couplets, the names of its characters and the
// decimal separator of the numbers.
struct CleAExporter {
    const tree::TNoeud* racine;
    const std::vector<Couplet>& couplets;  // CoupletsDeLaCle(racine, …)
    const std::vector<std::string>& mesures;
    std::string_view separateur;
};

// The name of a lead: the number of its couplet, with a prime for the couplet's second lead
// ("3" and "3'"). Every text that names a lead, the key's, the report's and the
// identification's, takes it from here.
std::string NumeroDeBranche(std::int64_t numero, bool droite);
// The same name written at the end of `texte`, for the writers of long texts.
void AjouterNumeroDeBranche(std::string& texte, std::int64_t numero, bool droite);

// Walks the tree in the order of the indented listing, without recursion: for each test
// node, its first branch, the subtree below it, then its second branch and its subtree.
// `couplets` are those of `racine`. The visitor gets:
//   branche(const Couplet&, bool droite), finBranche(const Couplet&, bool droite),
//   feuille(const tree::TNoeud&, std::int32_t profondeur), absent(std::int32_t profondeur).
template <class Visiteur>
void ParcourirEnListing(const tree::TNoeud* racine, const std::vector<Couplet>& couplets, Visiteur& visiteur) {
    struct Etape {
        const Couplet* couplet;
        int fait;  // branches begun: 0, 1 or 2
    };
    std::vector<Etape> pile;
    // A test node is stacked; a leaf or a missing node is visited at once.
    const auto descendre = [&](const tree::TNoeud* noeud, std::int32_t position, std::int32_t profondeur) {
        if (noeud == nullptr)
            visiteur.absent(profondeur);
        else if (noeud->IsFeuille)
            visiteur.feuille(*noeud, profondeur);
        else
            pile.push_back({&couplets[static_cast<std::size_t>(position)], 0});
    };
    descendre(racine, 0, 0);
    while (!pile.empty()) {
        const Couplet& k = *pile.back().couplet;
        const int fait = pile.back().fait++;
        if (fait == 0) {
            visiteur.branche(k, false);
            descendre(k.noeud->Gauche.get(), k.suivantGauche, k.profondeur + 1);
        } else if (fait == 1) {
            visiteur.finBranche(k, false);
            visiteur.branche(k, true);
            descendre(k.noeud->Droite.get(), k.suivantDroite, k.profondeur + 1);
        } else {
            visiteur.finBranche(k, true);
            pile.pop_back();
        }
    }
}

}  // namespace morvane::render
