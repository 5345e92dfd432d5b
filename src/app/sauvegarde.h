// Saving a file as a user expects: the window's "Enregistrer la clé sous", --output
// and every export go through here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace morvane::app {

inline constexpr const char* MessageEnregistre = "Enregistré !";

// Writes the bytes to the file that `chemin` names, as a user expects:
// - a new or ordinary file is replaced atomically (a temporary file in the same folder,
//   flushed, then renamed over it), keeping its mode, owner and group: a failure
//   leaves the old file whole and no temporary file behind;
// - through a symbolic link, the file it points to is replaced; the link stays;
// - a file with several hard links, a file in a folder the user may not write, or
//   one whose owner or group the user could not give back, is written in place (the
//   space is reserved first, so a full disk leaves it as it was);
// - a FIFO or device is written to directly, never replaced (a FIFO nobody reads is
//   refused at once);
// - a file the user may not write is refused, "Accès refusé".
// The temporary name is short, so it fits wherever the file's own name does.
// Throws ErreurCreation with the full path the user gave and the system's cause.
void EnregistrerOctets(const std::string& chemin, std::string_view octets);

struct ResultatEnregistrement {
    std::size_t caracteresRemplaces = 0;  // characters the code page lacks, written "?"
};

// The text unchanged (its own line breaks) in the code page, without a byte-order
// mark, saved by EnregistrerOctets.
ResultatEnregistrement EnregistrerTexte(const std::string& chemin, std::string_view texteUtf8,
                                        const char* codePage = "windows-1252");

// What a save says of the characters replaced: "" when none, otherwise e.g.
// "2 caractères absents de windows-1252 ont été remplacés par « ? »."
std::string TexteCaracteresRemplaces(std::size_t remplaces, const char* codePage = "windows-1252");

}  // namespace morvane::app
