// morvane's command line: an optional CSV file to open at start-up.
#pragma once

#include <QStringList>
#include <optional>
#include <string>

namespace morvane::ui {

// The file named by the arguments (the program's name first), in the file system's
// encoding. --help and --version are answered on standard output and end the program,
// as does an unknown option (with its message on standard error).
std::optional<std::string> FichierADemarrer(const QStringList& arguments);

}  // namespace morvane::ui
