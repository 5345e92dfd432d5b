// The seam between the windows and the boxes they pop up, so that tests observe them.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/exportation.h"

class QPrinter;
class QWidget;

namespace morvane::ui {

// What the export dialog gives: the path typed and the format of the filter chosen.
struct ChoixExport {
    std::string chemin;
    app::FormatExport format;
};

// Texts and paths are UTF-8.
class BoitesDeDialogue {
public:
    virtual ~BoitesDeDialogue() = default;
    // A command's own message: OK only, no icon.
    virtual void Message(const std::string& texte) = 0;
    // The error report: stop icon, OK only.
    virtual void RapportErreur(const std::string& texte) = 0;
    // Nothing when the user cancels. The dialogs start in `dossier` (none: Qt's choice).
    virtual std::optional<std::string> FichierAOuvrir(const std::string& dossier) = 0;
    virtual std::optional<std::string> FichierAEnregistrer(const std::string& dossier) = 0;
    // The desktop's "open" action; its outcome is not looked at.
    virtual void OuvrirDocument(const std::string& chemin) = 0;
    // The save dialog of the exports, one filter per format, starting in `dossier` and
    // proposing `nomPropose`; nothing when the user cancels. It never asks about
    // replacing: the caller does, once the extension is settled.
    virtual std::optional<ChoixExport> FichierAExporter(const std::string& dossier, const std::string& nomPropose) = 0;
    // A question answered by Oui or Non (Non by default); true for Oui.
    virtual bool Question(const std::string& texte) = 0;
    // Qt's print dialog on the printer; true when the user asks to print.
    virtual bool ChoisirImprimante(QPrinter& imprimante) = 0;
};

// The real boxes and dialogs of Qt, over the window that is active at the time; the
// message boxes centred on the screen.
class BoitesQt : public BoitesDeDialogue {
public:
    void Message(const std::string& texte) override;
    void RapportErreur(const std::string& texte) override;
    std::optional<std::string> FichierAOuvrir(const std::string& dossier) override;
    // Qt asks before an existing file is replaced.
    std::optional<std::string> FichierAEnregistrer(const std::string& dossier) override;
    void OuvrirDocument(const std::string& chemin) override;
    std::optional<ChoixExport> FichierAExporter(const std::string& dossier, const std::string& nomPropose) override;
    bool Question(const std::string& texte) override;
    bool ChoisirImprimante(QPrinter& imprimante) override;
};

// Runs one command to its end: an error it leaves is shown as the error report
// and the program goes on. Qt's widget libraries are built without exceptions, so
// an exception must never unwind through them: every entry from Qt into our code
// goes through here.
void Executer(BoitesDeDialogue& boites, const std::function<void()>& commande);

}  // namespace morvane::ui
