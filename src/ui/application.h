// The application object: Qt in French, and the last line of defence of the error report.
#pragma once

#include <QApplication>
#include <QTranslator>

#include "ui/boites_de_dialogue.h"

namespace morvane::ui {

class Application : public QApplication {
public:
    // Loads Qt's French translation (qtbase_fr.qm), for Qt's own dialogs and buttons.
    Application(int& argc, char** argv);

    // Where the error report goes; the real boxes unless redirected (tests).
    void setBoites(BoitesDeDialogue* boites);

    // An error that escaped every handler is reported, and the event loop goes on.
    bool notify(QObject* destinataire, QEvent* evenement) override;

private:
    QTranslator m_traductionQt;
    BoitesQt m_boitesQt;
    BoitesDeDialogue* m_boites = &m_boitesQt;
};

}  // namespace morvane::ui
