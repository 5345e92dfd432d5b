// Text from the user's file made safe inside HTML, SVG and Graphviz's HTML-like labels.
#pragma once

#include <string>
#include <string_view>

namespace morvane::render {

// & < > " ' as character references, so the result fits text and quoted attributes alike.
// Code points that XML 1.0 or HTML refuse in a document (C0 and C1 controls other than
// TAB, LF and CR, noncharacters) and bytes that are not UTF-8 become U+FFFD.
std::string Echapper(std::string_view utf8);

// Room that a text takes on one line, in widths of an average Latin letter: 2 for a wide
// East Asian character, 0 for a combining mark or an invisible format character.
double LargeurTexte(std::string_view utf8);

}  // namespace morvane::render
