// The message boxes and file dialogs of Qt behind the seam, and the error report.
#include "ui/boites_de_dialogue.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QShowEvent>
#include <QUrl>
#include <algorithm>
#include <exception>

#include "app/rapport_erreur.h"

namespace morvane::ui {

namespace {

// Shows the program's messages, questions and file dialogs through Qt, and turns an exception
// thrown by a command into an error box. The message boxes share one modal helper, which
// normalises line breaks and returns the button pressed. The file dialogs convert paths between Qt
// strings and std::string, and a cancelled choice comes back as nullopt.
constexpr auto TitreBoites = "Morvane";

// A box over the active window (it stays above it), but centred on the screen.
class BoiteCentree : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* evenement) override {
        QMessageBox::showEvent(evenement);  // the box takes its size here
        // The distance between the two centres is added to the present position. With the screen's
        // centre at (960, 520), the frame's at (700, 400) and the box at (500, 300), it moves to
        // (760, 420). Without a screen it stays where Qt put it.
        if (const QScreen* ecran = screen())
            move(ecran->availableGeometry().center() - frameGeometry().center() + pos());
    }
};

// The messages break their lines with a lone CR ("Erreur : " CR message).
QString TexteAffiche(const std::string& texte) {
    QString affiche = QString::fromStdString(texte);
    // The pair must go first: with the lone CR replaced before it, "a\r\nb" would show an empty
    // line between a and b.
    affiche.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    affiche.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return affiche;
}

int afficher(QMessageBox::Icon icone, const std::string& texte,
             QMessageBox::StandardButtons boutons = QMessageBox::Ok,
             QMessageBox::StandardButton parDefaut = QMessageBox::NoButton) {
    BoiteCentree boite(icone, QString::fromUtf8(TitreBoites), TexteAffiche(texte), boutons,
                       QApplication::activeWindow());
    boite.setTextFormat(Qt::PlainText);  // a species label is never markup
    // With NoButton, the choice of the default button is left to Qt.
    if (parDefaut != QMessageBox::NoButton) boite.setDefaultButton(parDefaut);
    return boite.exec();
}

// "Page HTML (*.html *.htm)"
QString Filtre(const app::DescriptionFormat& d) {
    // The extensions come without a dot: "html" and "htm" become "*.html *.htm".
    QStringList motifs;
    for (const char* e : d.extensions) motifs << QStringLiteral("*.") + QString::fromLatin1(e);
    return QString::fromUtf8(d.libelle) + QStringLiteral(" (") + motifs.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// An empty name is how Qt's file dialog reports a cancel. encodeName gives the bytes for the
// system's file functions, the reverse of the decodeName applied to incoming paths.
std::optional<std::string> chemin(const QString& choisi) {
    if (choisi.isEmpty()) return std::nullopt;
    return QFile::encodeName(choisi).toStdString();
}

}  // namespace

void BoitesQt::Message(const std::string& texte) { afficher(QMessageBox::NoIcon, texte); }

void BoitesQt::RapportErreur(const std::string& texte) { afficher(QMessageBox::Critical, texte); }

std::optional<std::string> BoitesQt::FichierAOuvrir(const std::string& dossier) {
    return chemin(QFileDialog::getOpenFileName(QApplication::activeWindow(), QStringLiteral("Ouvrir"),
                                               QFile::decodeName(dossier.c_str())));
}

std::optional<std::string> BoitesQt::FichierAEnregistrer(const std::string& dossier) {
    // A dialog object, because the static getSaveFileName has no default suffix to set: here
    // "releve" comes back as "releve.csv".
    QFileDialog dialogue(QApplication::activeWindow(), QStringLiteral("Enregistrer sous"),
                         QFile::decodeName(dossier.c_str()));
    dialogue.setAcceptMode(QFileDialog::AcceptSave);
    dialogue.setFileMode(QFileDialog::AnyFile);
    dialogue.setDefaultSuffix(QStringLiteral("csv"));
    dialogue.selectFile(QStringLiteral("Output.csv"));
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty()) return std::nullopt;
    return chemin(dialogue.selectedFiles().constFirst());
}

void BoitesQt::OuvrirDocument(const std::string& chemin) {
    // fromLocalFile escapes characters such as # and ?, which a URL would otherwise read as the
    // start of a fragment or a query.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(chemin.c_str())));
}

std::optional<ChoixExport> BoitesQt::FichierAExporter(const std::string& dossier, const std::string& nomPropose) {
    const auto& formats = app::FormatsExport();
    QStringList filtres;
    // filtres[i] describes formats[i]; both index lookups below rely on this shared order, and the
    // list must not be empty.
    for (const app::DescriptionFormat& d : formats) filtres << Filtre(d);
    QFileDialog dialogue(QApplication::activeWindow(), QStringLiteral("Exporter la clé"),
                         QFile::decodeName(dossier.c_str()));
    dialogue.setAcceptMode(QFileDialog::AcceptSave);
    dialogue.setFileMode(QFileDialog::AnyFile);
    dialogue.setNameFilters(filtres);
    dialogue.setOption(QFileDialog::DontConfirmOverwrite);  // asked once the extension is settled
    // A name typed without an extension takes the chosen filter's.
    const auto suffixe = [&](const QString& filtre) {
        // indexOf gives -1 for an unknown filter; it is raised to 0, the first format, before the
        // cast, which would make a huge index of it.
        const auto i = static_cast<std::size_t>(std::max<qsizetype>(filtres.indexOf(filtre), 0));
        dialogue.setDefaultSuffix(QString::fromLatin1(formats[i].extensions.front()));
    };
    // The lambda holds references to locals, which all last until exec has returned.
    QObject::connect(&dialogue, &QFileDialog::filterSelected, &dialogue, suffixe);
    dialogue.selectNameFilter(filtres.front());
    // The signal answers the user's choice of a filter, so the suffix of the initial one is set by
    // hand.
    suffixe(filtres.front());
    dialogue.selectFile(QString::fromStdString(nomPropose));
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty()) return std::nullopt;
    // The format follows the filter alone: a name typed with another extension keeps it, and is
    // still exported in the filter's format.
    const auto i = static_cast<std::size_t>(std::max<qsizetype>(filtres.indexOf(dialogue.selectedNameFilter()), 0));
    const std::optional<std::string> choisi = chemin(dialogue.selectedFiles().constFirst());
    if (!choisi) return std::nullopt;
    return ChoixExport{*choisi, formats[i].format};
}

bool BoitesQt::Question(const std::string& texte) {
    // Escape counts as the No button, so dismissing the question gives false.
    return afficher(QMessageBox::Question, texte, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

bool BoitesQt::ChoisirImprimante(QPrinter& imprimante) {
    // The dialog works on the caller's printer, which holds the accepted settings afterwards.
    QPrintDialog dialogue(&imprimante, QApplication::activeWindow());
    return dialogue.exec() == QDialog::Accepted;
}

void Executer(BoitesDeDialogue& boites, const std::function<void()>& commande) {
    try {
        commande();
    } catch (const std::exception& e) {
        // An exception ends the command at the point of the throw, but Executer still returns
        // normally. A result the command was to set keeps its earlier value, as the false in
        // Application::notify does.
        boites.RapportErreur(app::TexteRapportErreur(e.what()));
    }
}

}  // namespace morvane::ui
