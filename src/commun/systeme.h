// Reading and describing the file system's failures in the user's language.
#pragma once

#include <string>

namespace morvane::commun {

// The French description of an errno value, as shown after a file error.
std::string DescriptionErreurSysteme(int numero);

// The full path of a file as the user names it in messages.
std::string CheminComplet(const std::string& chemin);

}  // namespace morvane::commun
