// The tree in Graphviz's DOT language, for users who lay out and style it themselves.
#pragma once

#include <string>

#include "render/couplets.h"

namespace morvane::render {

// A directed graph in UTF-8: test nodes "c<k>" labelled "k: character ≤ threshold",
// leaves "f<n>" with the species in italics, each edge labelled with its side's range and
// equivalent characters. Labels are Graphviz HTML-like labels, escaped.
std::string ArbreDot(const CleAExporter& cle);

}  // namespace morvane::render
