// The node of a decision tree, and its disposal.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace morvane::tree {

struct TNoeud;
// A tree is owned through its root; each node owns its two children.
using PNoeud = std::unique_ptr<TNoeud>;

struct TNoeud {
    bool IsFeuille = false;
    std::string Espece;              // leaf: the species named; test node: empty
    std::int32_t IndexCaractere = 0; // test node: the character tested
    double Seuil = 0;                // test node: values <= Seuil go to Gauche
    PNoeud Gauche;                   // both null on a leaf, both set on a test node
    PNoeud Droite;

    ~TNoeud();  // iterative, so that a deep tree never exhausts the stack
};

// Releases the whole tree; the variable is null afterwards, and a second call is harmless.
void FreeArbre(PNoeud& Noeud);

}  // namespace morvane::tree
