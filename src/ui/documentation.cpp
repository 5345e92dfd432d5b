// The user guide's place: the working directory first, then the installed copy.
#include "ui/documentation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace morvane::ui {

// Tries the working directory first, then the installed path resolved from the program's folder.
// When neither exists, chemin still names the missing first candidate, so the last test replaces
// it with the build's path, returned without checking that it exists.
std::string CheminDocumentation(const QString& dossierCourant, const QString& dossierProgramme) {
    const QString nom = QString::fromLatin1(NomDocumentation);
    QString chemin = QDir(dossierCourant).absoluteFilePath(nom);
    if (!QFileInfo::exists(chemin)) {
        const QString installee =
            QDir::cleanPath(QDir(dossierProgramme).absoluteFilePath(QStringLiteral(MORVANE_DOCUMENTATION_INSTALLEE)));
        if (QFileInfo::exists(installee)) chemin = installee;
    }
    if (!QFileInfo::exists(chemin)) chemin = QString::fromUtf8(MORVANE_DOCUMENTATION);
    return QFile::encodeName(chemin).toStdString();
}

}  // namespace morvane::ui
