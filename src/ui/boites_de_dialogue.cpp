// The message boxes and file dialogs of Qt behind the seam, and the error report.
#include "ui/boites_de_dialogue.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QUrl>
#include <exception>

#include "app/rapport_erreur.h"

namespace morvane::ui {

namespace {

constexpr auto TitreBoites = "Morvane";

// A box over the active window (it stays above it), but centred on the screen.
class BoiteCentree : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* evenement) override {
        QMessageBox::showEvent(evenement);  // the box takes its size here
        if (const QScreen* ecran = screen())
            move(ecran->availableGeometry().center() - frameGeometry().center() + pos());
    }
};

void afficher(QMessageBox::Icon icone, const std::string& texte) {
    // The messages break their lines with a lone CR ("Erreur : " CR message).
    QString affiche = QString::fromStdString(texte);
    affiche.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    affiche.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    BoiteCentree boite(icone, QString::fromUtf8(TitreBoites), affiche, QMessageBox::Ok, QApplication::activeWindow());
    boite.setTextFormat(Qt::PlainText);  // a species label is never markup
    boite.exec();
}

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
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(chemin.c_str())));
}

void Executer(BoitesDeDialogue& boites, const std::function<void()>& commande) {
    try {
        commande();
    } catch (const std::exception& e) {
        boites.RapportErreur(app::TexteRapportErreur(e.what()));
    }
}

}  // namespace morvane::ui
