// morvane [fichier.csv]: Qt's own parser, with its French help.
#include "ui/ligne_de_commande.h"

#include <QCommandLineParser>
#include <QFile>

namespace morvane::ui {

// Declares the options and the single positional argument, lets Qt process the list, then returns
// the first positional name or nothing. The declarations come before process(), which would treat
// an undeclared option as unknown.
std::optional<std::string> FichierADemarrer(const QStringList& arguments) {
    QCommandLineParser ligne;
    ligne.setApplicationDescription(
        QStringLiteral("Morvane : une clé d'identification à partir d'un tableau CSV de spécimens mesurés."));
    // Qt's own help option speaks English.
    const QCommandLineOption aide({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Afficher cette aide."));
    ligne.addOption(aide);
    ligne.addVersionOption();
    ligne.addPositionalArgument(QStringLiteral("fichier"), QStringLiteral("le fichier CSV à ouvrir au démarrage"),
                                QStringLiteral("[fichier.csv]"));
    ligne.process(arguments);
    // process() knows nothing special about an option declared by hand, so the help is shown here;
    // showHelp() ends the program and does not return.
    if (ligne.isSet(aide)) ligne.showHelp();
    if (ligne.positionalArguments().isEmpty()) return std::nullopt;
    // Names after the first are ignored.
    return QFile::encodeName(ligne.positionalArguments().constFirst()).toStdString();
}

}  // namespace morvane::ui
