// Writing text in an 8-bit code page, legibly where the page lacks a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace morvane::text {

struct TexteEncode {
    std::string octets;
    std::size_t remplaces = 0;  // characters the page lacks, written "?"
};

// "windows-1252" by default; "UTF-8" keeps the text as it is. The key's arrow becomes
// "->" (not counted as replaced); other characters the page lacks become "?". Throws
// Erreur when the code page is unknown.
TexteEncode Encoder(std::string_view utf8, const char* codePage = "windows-1252");

// The bytes of Encoder alone.
std::string EncoderCodePage(std::string_view utf8, const char* codePage = "windows-1252");

}  // namespace morvane::text
