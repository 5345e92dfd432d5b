// Where "Documentation" finds the user guide.
#pragma once

#include <QString>
#include <string>

namespace morvane::ui {

inline constexpr const char* NomDocumentation = "Documentation Morvane.pdf";

// The guide in the working directory when there is one there; otherwise the copy
// installed with the program (found from the program's own folder); otherwise the one
// the build made. The path is in the file system's encoding.
std::string CheminDocumentation(const QString& dossierCourant, const QString& dossierProgramme);

}  // namespace morvane::ui
