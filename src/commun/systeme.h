// Reading and describing the file system's failures in the user's language.
#pragma once

#include <cstdint>
#include <string>

namespace morvane::commun {

// The French description of an errno value, as shown after a file error.
std::string DescriptionErreurSysteme(int numero);

// The full path of a file as the user names it in messages.
std::string CheminComplet(const std::string& chemin);

// The memory, in bytes, this process can still take without the machine swapping:
// the system's available memory, within the process's control group limit and its
// address-space limit (ulimit -v). The largest value when nothing says.
std::uint64_t MemoireDisponible();

}  // namespace morvane::commun
