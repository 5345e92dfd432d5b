// The application object: Qt's French texts, and the report of errors no handler caught.
#include "ui/application.h"

#include <QLibraryInfo>
#include <QLocale>

namespace morvane::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Morvane"));
    setApplicationVersion(QStringLiteral(MORVANE_VERSION));
    // The desktop entry's name: the desktop gives the window that entry's icon.
    setDesktopFileName(QStringLiteral(MORVANE_ID));
    // Debian's qt6-translations-l10n; without it Qt's dialogs stay in English.
    if (m_traductionQt.load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&m_traductionQt);
}

void Application::setBoites(BoitesDeDialogue* boites) { m_boites = boites ? boites : &m_boitesQt; }

bool Application::notify(QObject* destinataire, QEvent* evenement) {
    bool traite = false;
    Executer(*m_boites, [&] { traite = QApplication::notify(destinataire, evenement); });
    return traite;
}

}  // namespace morvane::ui
