// Writing text in an 8-bit code page, legibly where the page lacks a character.
#pragma once

#include <string>
#include <string_view>

namespace morvane::text {

// "windows-1252" by default; "UTF-8" keeps the text as it is. The key's arrow becomes "->"; other characters the
// page lacks become "?". Throws Erreur when the code page is unknown.
std::string EncoderCodePage(std::string_view utf8, const char* codePage = "windows-1252");

}  // namespace morvane::text
