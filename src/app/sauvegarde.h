// Saving the key text in an 8-bit code page.
#pragma once

#include <string>
#include <string_view>

namespace morvane::app {

inline constexpr const char* MessageEnregistre = "Enregistré !";

// Writes the text unchanged (its own line breaks) in the code page, without a
// byte-order mark, replacing the file atomically: a failed write leaves any
// existing file as it was. Throws ErreurCreation.
void EnregistrerTexte(const std::string& chemin, std::string_view texteUtf8,
                      const char* codePage = "windows-1252");

}  // namespace morvane::app
