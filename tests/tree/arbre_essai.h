// The builder tests share these helpers: small literal tables, both builders behind one call,
// and trees written as text.
#pragma once

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dataset/specimen.h"
#include "support/message_erreur.h"
#include "commun/erreurs.h"
#include "support/table_litterale.h"
#include "tree/c45.h"
#include "tree/cart.h"
#include "tree/noeud.h"

namespace morvane::tree::essai {

using dataset::TSpecimen;

using ::morvane::essai::Ligne;
using ::morvane::essai::Table;
using ::morvane::essai::X;

inline std::vector<std::int32_t> Indices(std::size_t n) {
    std::vector<std::int32_t> r;
    for (std::size_t i = 0; i < n; ++i) r.push_back(static_cast<std::int32_t>(i));
    return r;
}

// Ligne writes a tree in one line. A leaf is its species ("" when empty), and a test node is
// "c<index><=<threshold>(<Gauche>,<Droite>)", with the threshold in its shortest exact form.
inline std::string Decrire(const TNoeud* n) {
    if (n == nullptr) return "null";
    if (n->IsFeuille) return n->Espece.empty() ? "\"\"" : n->Espece;
    char seuil[32];
    const auto fin = std::to_chars(seuil, seuil + sizeof seuil, n->Seuil).ptr;
    return "c" + std::to_string(n->IndexCaractere) + "<=" + std::string(seuil, fin) + "(" +
           Decrire(n->Gauche.get()) + "," + Decrire(n->Droite.get()) + ")";
}

// Every test node must have two children and no species, and a leaf neither child. The
// check returns the leaf count.
inline int VerifierStructure(const TNoeud* racine) {
    int feuilles = 0;
    std::vector<const TNoeud*> pile{racine};
    while (!pile.empty()) {
        const TNoeud* n = pile.back();
        pile.pop_back();
        if (n == nullptr) {
            ADD_FAILURE() << "null node";
            continue;
        }
        if (n->IsFeuille) {
            EXPECT_EQ(n->Gauche, nullptr);
            EXPECT_EQ(n->Droite, nullptr);
            ++feuilles;
            continue;
        }
        EXPECT_TRUE(n->Espece.empty());
        EXPECT_NE(n->Gauche, nullptr);
        EXPECT_NE(n->Droite, nullptr);
        if (n->Gauche && n->Droite) {
            pile.push_back(n->Gauche.get());
            pile.push_back(n->Droite.get());
        }
    }
    return feuilles;
}

// Both builders sit behind the same call, as the program runs them: CART receives every
// character that has a gap, and C4.5 as many names.
struct Methode {
    const char* nom;
    std::function<PNoeud(const ListeSpecimens&, std::int32_t ProfMax, bool regrouper,
                         const std::vector<double>& minecarts, const OptionsConstruction& options)>
        construireAvec;

    PNoeud construire(const ListeSpecimens& l, std::int32_t ProfMax, bool regrouper,
                      const std::vector<double>& minecarts, const OptionsConstruction& options = {}) const {
        return construireAvec(l, ProfMax, regrouper, minecarts, options);
    }
};

inline const std::vector<Methode>& Methodes() {
    static const std::vector<Methode> m{
        {"CART",
         [](const ListeSpecimens& l, std::int32_t p, bool r, const std::vector<double>& e,
            const OptionsConstruction& o) { return ConstruireArbreCART(l, p, r, Indices(e.size()), e, o); }},
        {"C4.5",
         [](const ListeSpecimens& l, std::int32_t p, bool r, const std::vector<double>& e,
            const OptionsConstruction& o) { return ConstruireArbreC45(l, p, r, e, e.size(), o); }},
    };
    return m;
}

// Two threads with every node on the pool give the most interleaving that a build can have.
inline OptionsConstruction TousLesFils() {
    OptionsConstruction o;
    o.fils = 2;
    o.reglages.specimensParTache = 1;
    return o;
}

// Every presort then gathers eight characters' keys at once, as a large table's does.
inline OptionsConstruction BlocsDeHuit() {
    OptionsConstruction o;
    o.reglages.specimensParBlocDeCaracteres = 0;
    return o;
}

// Every sweep then moves its species counts alone between its cuts, on one thread, as a
// large node's sweeps do, on tables whose nodes are small and cut often.
inline OptionsConstruction SommesDifferees() {
    OptionsConstruction o;
    o.fils = 1;
    o.reglages.entreesPourDifferer = 0;
    return o;
}

inline std::string Bits(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    char t[24];
    std::snprintf(t, sizeof t, "%016llx", static_cast<unsigned long long>(b));
    return t;
}

// The text lists the nodes in pre-order, one per line: a leaf by its species, and a test by
// its character and its threshold's bits.
inline std::string Serialiser(const TNoeud* racine) {
    std::string s;
    std::vector<const TNoeud*> pile{racine};
    while (!pile.empty()) {
        const TNoeud* n = pile.back();
        pile.pop_back();
        if (n == nullptr) {
            s += "null\n";
        } else if (n->IsFeuille) {
            s += "F[" + n->Espece + "]\n";
        } else {
            s += "T" + std::to_string(n->IndexCaractere) + ":" + Bits(n->Seuil) + "[" + n->Espece + "]\n";
            pile.push_back(n->Droite.get());
            pile.push_back(n->Gauche.get());
        }
    }
    return s;
}

// Resultat gives the tree, or the error's message, because both implementations must give
// the same text.
template <class F>
inline std::string Resultat(F&& construire) {
    try {
        return Serialiser(construire().get());
    } catch (const Erreur& e) {
        return std::string("erreur: ") + e.what();
    }
}



// Both split searches sit behind the same call.
struct Recherche {
    const char* nom;
    std::function<void(const ListeSpecimens&, bool regrouper, const std::vector<std::int32_t>& caracteres,
                       const std::vector<double>& ecarts, std::int32_t& IndexCaractere, double& Seuil)>
        chercher;
};

inline const std::vector<Recherche>& Recherches() {
    static const std::vector<Recherche> r{
        {"MeilleurSplit",
         [](const ListeSpecimens& l, bool regrouper, const std::vector<std::int32_t>& c, const std::vector<double>& e,
            std::int32_t& idx, double& seuil) { MeilleurSplit(l, idx, seuil, regrouper, c, e); }},
        {"MeilleurSplitC45",
         [](const ListeSpecimens& l, bool regrouper, const std::vector<std::int32_t>& c, const std::vector<double>& e,
            std::int32_t& idx, double& seuil) { MeilleurSplitC45(l, c, regrouper, idx, seuil, e); }},
    };
    return r;
}

using morvane::essai::MessageDe;

}  // namespace morvane::tree::essai
