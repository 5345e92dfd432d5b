// The text of the default error report.
#pragma once

#include <string>
#include <string_view>

namespace morvane::app {

// The message, with a full stop appended when its last character comes after ".".
std::string TexteRapportErreur(std::string_view message);

}  // namespace morvane::app
