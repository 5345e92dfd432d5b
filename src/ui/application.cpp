// The application object: Qt's French texts, and the report of errors no handler caught.
#include "ui/application.h"

#include <QLibraryInfo>
#include <QLocale>

namespace morvane::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Morvane"));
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
