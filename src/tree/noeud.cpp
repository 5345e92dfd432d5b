// Tree disposal without recursion.
#include "tree/noeud.h"

#include <vector>

namespace morvane::tree {

TNoeud::~TNoeud() {
    // Detach the children first, so that each destructor below finds none to follow.
    std::vector<PNoeud> pile;
    if (Gauche) pile.push_back(std::move(Gauche));
    if (Droite) pile.push_back(std::move(Droite));
    while (!pile.empty()) {
        PNoeud n = std::move(pile.back());
        pile.pop_back();
        if (n->Gauche) pile.push_back(std::move(n->Gauche));
        if (n->Droite) pile.push_back(std::move(n->Droite));
    }
}

void FreeArbre(PNoeud& Noeud) { Noeud.reset(); }

}  // namespace morvane::tree
