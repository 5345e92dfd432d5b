// The tree in DOT: one statement per node and per edge, attributes left for the user to change.
#include "render/arbre_dot.h"

#include "render/balisage.h"
#include "render/detail/graphe_cle.h"

namespace morvane::render {

using detail::Sommet;

namespace {

// A test is named by its couplet, any other vertex by its index i in the vertex list: couplet 3
// gives "c3", a leaf at index 7 gives "f7". Node and edge statements must pass the same i, or an
// edge would point to an undeclared node.
std::string Identifiant(const Sommet& s, std::size_t i) {
    return s.genre == Sommet::Genre::Test ? "c" + std::to_string(s.couplet) : "f" + std::to_string(i);
}

// Returns markup ready to go between "<" and ">": the vertex's own texts are escaped here, the
// italic tags are not.
std::string Etiquette(const Sommet& s) {
    switch (s.genre) {
        case Sommet::Genre::Test:
            return std::to_string(s.couplet) + ": " + Echapper(s.caractere) + " ≤ " + Echapper(s.seuil);
        case Sommet::Genre::Feuille: return "<I>" + Echapper(s.espece) + "</I>";
        case Sommet::Genre::Absent: return "[nil]";
    }
    return {};
}

}  // namespace

std::string ArbreDot(const CleAExporter& cle) {
    const std::vector<Sommet> sommets = detail::GrapheCle(cle);
    std::string dot =
        "digraph cle {\n"
        "  graph [charset=\"UTF-8\", ordering=\"out\", nodesep=0.25, ranksep=0.45];\n"
        "  node [shape=box, style=\"filled\", fillcolor=\"#eef3fa\", color=\"#3f5f86\", fontname=\"DejaVu Sans\", "
        "fontsize=11];\n"
        "  edge [color=\"#6b7280\", fontname=\"DejaVu Sans\", fontsize=9];\n";
    for (std::size_t i = 0; i < sommets.size(); ++i) {
        const Sommet& s = sommets[i];
        dot += "  " + Identifiant(s, i) + " [label=<" + Etiquette(s) + ">";
        // Attributes on the statement override the node defaults above; absent branches get the
        // leaf style too.
        if (s.genre != Sommet::Genre::Test) dot += ", style=\"rounded,filled\", fillcolor=\"#ecf5e9\", color=\"#4d7c3f\"";
        dot += "];\n";
    }
    // Edges follow the order of enfants, which ordering="out" keeps from left to right.
    for (std::size_t i = 0; i < sommets.size(); ++i)
        for (const std::int32_t e : sommets[i].enfants) {
            // The range and equivalents of an edge are stored on its child.
            const Sommet& enfant = sommets[static_cast<std::size_t>(e)];
            dot += "  " + Identifiant(sommets[i], i) + " -> " + Identifiant(enfant, static_cast<std::size_t>(e)) +
                   " [label=<" + Echapper(enfant.intervalle);
            for (const std::string& e : enfant.equivalents) dot += "<BR/>-&gt; " + Echapper(e);
            dot += ">];\n";
        }
    dot += "}\n";
    return dot;
}

}  // namespace morvane::render
