// Text decoding and the comparisons of labels that follow the user's case rules.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/regional.h"

namespace morvane::text {

// File bytes to UTF-8 text: a UTF-8 BOM is skipped; a UTF-16 BOM (either order)
// makes the bytes read as UTF-16; invalid sequences become U+FFFD; the text ends
// at the first U+0000.
std::string DecoderFichierTexte(std::string_view octets);
// The same, reusing the buffer when the bytes are already valid UTF-8 without U+0000.
std::string DecoderFichierTexte(std::string&& octets);

// How many U+FFFD the text holds: the characters its decoding could not read.
std::size_t CompterCaracteresIllisibles(std::string_view utf8);

// Removes every code point up to U+0020 at both ends (not U+00A0).
std::string_view Trim(std::string_view s);

// A key equal for two labels exactly when they are equal ignoring letter case
// by the case rules of the locale (simple case folding; Turkic I for tr/az).
std::string CleSansCasse(std::string_view utf8, const Regional& regional);

bool EgauxSansCasse(std::string_view a, std::string_view b, const Regional& regional);

// UTF-8 to UTF-16 code units, for the rules that are written in code units.
std::u16string VersUtf16(std::string_view utf8);

}  // namespace morvane::text
