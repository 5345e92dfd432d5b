// The tree as an SVG picture: test boxes, species in italics, the range of each side on
// its edge, laid out tidily in linear time.
#pragma once

#include <string>

#include "render/couplets.h"

namespace morvane::render {

// A standalone SVG 1.1 document in UTF-8. A test node reads "k: character ≤ threshold"
// (k its couplet number); the edge to each side carries that side's range as the key
// prints it, and its equivalent characters as a tooltip. Long labels wrap.
std::string ArbreSvg(const CleAExporter& cle);

}  // namespace morvane::render
