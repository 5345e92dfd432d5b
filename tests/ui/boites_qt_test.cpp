// The real side of the seam: the two kinds of message box, the file dialogs' settings,
// and Qt's own texts in French.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>

#include "ui/boites_de_dialogue.h"

namespace morvane::ui {
namespace {

// Runs the call while a timer inspects, then closes, the modal dialog it opens.
template <class Dialogue>
bool pendantLeDialogue(const std::function<void()>& appel, const std::function<void(Dialogue&)>& examiner) {
    bool vu = false;
    // Armed before the call, since appel blocks in the dialog's own event loop and it is that loop
    // which fires the timer. The captured references stay valid because the dialog closes before
    // this function returns. The examiner must therefore close the dialog, or appel never comes
    // back.
    QTimer::singleShot(0, [&] {
        // A modal widget of another type, or none at all, leaves vu false, which the callers'
        // EXPECT_TRUE reports.
        if (auto* d = qobject_cast<Dialogue*>(QApplication::activeModalWidget())) {
            vu = true;
            examiner(*d);
        }
    });
    appel();
    return vu;
}

TEST(BoitesQt, DeuxSortesDeBoites) {
    // Pointers to members let one loop body drive both kinds of box; only the expected icon
    // differs.
    const struct {
        void (BoitesQt::*afficher)(const std::string&);
        QMessageBox::Icon icone;
    } cas[] = {{&BoitesQt::Message, QMessageBox::NoIcon}, {&BoitesQt::RapportErreur, QMessageBox::Critical}};
    for (const auto& c : cas) {
        BoitesQt boites;
        QMessageBox::Icon icone{};
        QString texte, titre;
        QMessageBox::StandardButtons boutons;
        Qt::TextFormat format{};
        // The text carries a carriage return and a tag: the first must become a line feed, the
        // second must stay visible as typed, which the PlainText format ensures.
        EXPECT_TRUE(
            pendantLeDialogue<QMessageBox>([&] { (boites.*c.afficher)("Erreur : \r<b>Argument</b> hors limites"); },
                                           [&](QMessageBox& m) {
                                               // Everything is copied out while the box is open,
                                               // and checked only after the call has returned, when
                                               // m can no longer be relied on.
                                               icone = m.icon();
                                               texte = m.text();
                                               titre = m.windowTitle();
                                               boutons = m.standardButtons();
                                               format = m.textFormat();
                                               m.button(QMessageBox::Ok)->click();
                                           }));
        EXPECT_EQ(icone, c.icone);
        EXPECT_EQ(texte, QStringLiteral("Erreur : \n<b>Argument</b> hors limites")) << "CR breaks the line";
        EXPECT_EQ(format, Qt::PlainText);
        EXPECT_EQ(titre, QStringLiteral("Morvane"));
        EXPECT_EQ(boutons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
}

TEST(BoitesQt, EnregistrerSousProposeOutputCsv) {
    BoitesQt boites;
    QTemporaryDir dossier;
    // Starts with a value, so that the EXPECT_FALSE after the cancelled dialog proves that the
    // call returned an empty optional, not that nothing was assigned.
    std::optional<std::string> choisi = std::string("pas encore");
    const auto enregistrer = [&] { choisi = boites.FichierAEnregistrer(""); };
    const auto annuler = [](QFileDialog& d) {
        EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(d.defaultSuffix(), QStringLiteral("csv"));
        EXPECT_FALSE(d.testOption(QFileDialog::DontConfirmOverwrite)) << "Qt asks before replacing a file";
        // Only the part after the last slash is compared, because the starting folder is not fixed
        // by the test. value(0) gives an empty string for an empty list, so a missing selection
        // fails the check without an out-of-range access.
        EXPECT_EQ(d.selectedFiles().value(0).section(QLatin1Char('/'), -1), QStringLiteral("Output.csv"));
        d.reject();
    };
    EXPECT_TRUE(pendantLeDialogue<QFileDialog>(enregistrer, annuler));
    EXPECT_FALSE(choisi);

    // A name typed without an extension gets ".csv".
    const auto nommer = [&](QFileDialog& d) {
        d.selectFile(dossier.filePath(QStringLiteral("cle")));
        // The call is virtual, so going through QDialog still runs QFileDialog's own accept, as a
        // click on the button would.
        static_cast<QDialog&>(d).accept();  // protected in QFileDialog
    };
    EXPECT_TRUE(pendantLeDialogue<QFileDialog>(enregistrer, nommer));
    EXPECT_EQ(choisi, dossier.filePath(QStringLiteral("cle.csv")).toStdString());
}

TEST(BoitesQt, LesBoitesAuCentreDeLEcran) {
    // A window in a corner of the screen: the box is centred on the screen, not on it.
    QWidget fenetre;
    // The window's centre is near (159, 109), far from the centre of an ordinary screen, so a box
    // centred on its parent would miss the tolerance checked below.
    fenetre.setGeometry(10, 10, 300, 200);
    fenetre.show();
    const QPoint centre = fenetre.screen()->availableGeometry().center();
    for (auto afficher : {&BoitesQt::Message, &BoitesQt::RapportErreur}) {
        fenetre.activateWindow();
        // Activation may take a few turns of the event loop, and the previous round's box had
        // taken it from the window. Without the wait, the second box could open while the window
        // is not yet the active one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &fenetre; }));
        BoitesQt boites;
        QRect ou;
        QWidget* parent = nullptr;
        EXPECT_TRUE(pendantLeDialogue<QMessageBox>([&] { (boites.*afficher)("Enregistré !"); },
                                                   [&](QMessageBox& m) {
                                                       ou = m.frameGeometry();
                                                       parent = m.parentWidget();
                                                       m.button(QMessageBox::Ok)->click();
                                                   }));
        // The Manhattan length adds the horizontal and vertical offsets: 1 and 1 pass, 2 and 1 do
        // not. The small margin absorbs the rounding of centres to whole pixels.
        EXPECT_LE((ou.center() - centre).manhattanLength(), 2) << ou.center().x() << "," << ou.center().y();
        EXPECT_EQ(parent, &fenetre) << "the box still belongs to the window, above it";
    }
}

TEST(BoitesQt, RemplacerUnFichierDemandeConfirmation) {
    BoitesQt boites;
    QTemporaryDir dossier;
    const QString existant = dossier.filePath(QStringLiteral("Output.csv"));
    // The temporary stream is flushed and closed at the end of this statement, so the file is on
    // disk before the dialog opens.
    std::ofstream(existant.toStdString()) << "tableau";
    for (const auto reponse : {QMessageBox::No, QMessageBox::Yes}) {
        std::optional<std::string> choisi;
        QString question;
        bool resteOuvert = false;
        const auto remplacer = [&](QFileDialog& d) {
            EXPECT_EQ(d.selectedFiles().value(0), existant) << "the dialog starts in the folder given";
            // A second timer, nested in the first one's callback: the accept below blocks in the
            // confirmation box, so the answer to that box must be scheduled beforehand.
            QTimer::singleShot(0, [&] {
                if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    question = m->text();
                    m->button(reponse)->click();
                }
            });
            static_cast<QDialog&>(d).accept();
            // After No the file dialog is still open and has to be rejected here, or
            // FichierAEnregistrer would go on waiting. After Yes it has already closed with the
            // file's name.
            resteOuvert = d.isVisible();
            if (resteOuvert) d.reject();
        };
        EXPECT_TRUE(pendantLeDialogue<QFileDialog>([&] { choisi = boites.FichierAEnregistrer(dossier.path().toStdString()); },
                                                   remplacer));
        EXPECT_EQ(question, QStringLiteral("Le fichier Output.csv existe déjà\nVoulez-vous l'écraser ?")) << "Qt's own question, in French";
        if (reponse == QMessageBox::No) {
            EXPECT_TRUE(resteOuvert) << "the user chooses another name, or cancels";
            EXPECT_FALSE(choisi);
        } else {
            EXPECT_EQ(choisi, existant.toStdString());
        }
    }
}

TEST(BoitesQt, OuvrirSansFiltre) {
    BoitesQt boites;
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(QStringLiteral("notes.txt"));
    // Creates an empty file, closed again when the temporary is destroyed, so that the dialog has
    // an existing file to select.
    QFile(fichier).open(QIODevice::WriteOnly);
    std::optional<std::string> choisi;
    const auto ouvrir = [&] { choisi = boites.FichierAOuvrir(""); };
    const auto choisir = [&](QFileDialog& d) {
        EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(d.defaultSuffix(), QString());
        d.selectFile(fichier);
        static_cast<QDialog&>(d).accept();
    };
    EXPECT_TRUE(pendantLeDialogue<QFileDialog>(ouvrir, choisir));
    EXPECT_EQ(choisi, fichier.toStdString()) << "any file, whatever its extension";
    // The other calls pass an empty folder; this one checks that a given folder is where the
    // dialog starts.
    EXPECT_TRUE(pendantLeDialogue<QFileDialog>([&] { choisi = boites.FichierAOuvrir(dossier.path().toStdString()); },
                                               [&](QFileDialog& d) {
                                                   EXPECT_EQ(d.directory().absolutePath(), dossier.path());
                                                   d.reject();
                                               }));
    EXPECT_TRUE(pendantLeDialogue<QFileDialog>(ouvrir, [](QFileDialog& d) { d.reject(); }));
    // Each call overwrites choisi, so the empty value comes from the cancelled dialog just above,
    // not from the file chosen earlier.
    EXPECT_FALSE(choisi);
}

TEST(BoitesQt, ExporterUnFiltreParFormat) {
    BoitesQt boites;
    QTemporaryDir dossier;
    std::optional<ChoixExport> choisi;
    const auto exporter = [&] { choisi = boites.FichierAExporter(dossier.path().toStdString(), "iris.html"); };
    const auto verifier = [&](QFileDialog& d) {
        EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
        // The order counts as well as the texts: the test picks the SVG filter below by its index,
        // 1.
        EXPECT_EQ(d.nameFilters(), QStringList({QStringLiteral("Page HTML (*.html *.htm)"),
                                                QStringLiteral("Image SVG de l'arbre (*.svg)"),
                                                QStringLiteral("Document PDF (*.pdf)"),
                                                QStringLiteral("Graphe DOT (Graphviz) (*.dot *.gv)"),
                                                QStringLiteral("Texte de la clé (Windows-1252) (*.csv *.txt)")}));
        EXPECT_EQ(d.defaultSuffix(), QStringLiteral("html"));
        EXPECT_TRUE(d.testOption(QFileDialog::DontConfirmOverwrite)) << "the window asks once the name is settled";
        EXPECT_EQ(d.selectedFiles().value(0).section(QLatin1Char('/'), -1), QStringLiteral("iris.html"));
        // Another filter, another extension for a bare name.
        d.selectNameFilter(d.nameFilters().at(1));
        // Qt describes this signal as sent when the user selects a filter, so the test emits it by
        // hand after selecting one from code. The default suffix must then follow, from html to
        // svg.
        emit d.filterSelected(d.nameFilters().at(1));
        EXPECT_EQ(d.defaultSuffix(), QStringLiteral("svg"));
        d.selectFile(dossier.filePath(QStringLiteral("arbre")));
        static_cast<QDialog&>(d).accept();
    };
    EXPECT_TRUE(pendantLeDialogue<QFileDialog>(exporter, verifier));
    ASSERT_TRUE(choisi);
    // The bare name "arbre" becomes "arbre.svg": the suffix is that of the filter selected last,
    // not that of the proposed iris.html.
    EXPECT_EQ(choisi->chemin, dossier.filePath(QStringLiteral("arbre.svg")).toStdString());
    EXPECT_EQ(choisi->format, app::FormatExport::Svg);
    EXPECT_TRUE(pendantLeDialogue<QFileDialog>(exporter, [](QFileDialog& d) { d.reject(); }));
    EXPECT_FALSE(choisi);
}

TEST(BoitesQt, QuestionOuiNonNonParDefaut) {
    for (const bool oui : {false, true}) {
        BoitesQt boites;
        // Starts as the opposite of the expected answer, so a result that was never assigned fails
        // the comparison.
        bool reponse = !oui;
        QString texte, boutonOui, boutonNon;
        QMessageBox::StandardButton parDefaut{};
        EXPECT_TRUE(pendantLeDialogue<QMessageBox>(
            [&] { reponse = boites.Question("Le fichier « a.svg » existe déjà.\rVoulez-vous le remplacer ?"); },
            [&](QMessageBox& m) {
                texte = m.text();
                // Qt marks a button's keyboard shortcut with an ampersand in its text; it is
                // removed so that "&Oui" and "Oui" compare alike.
                boutonOui = m.button(QMessageBox::Yes)->text().remove(QLatin1Char('&'));
                boutonNon = m.button(QMessageBox::No)->text().remove(QLatin1Char('&'));
                // defaultButton gives a pointer to the button, which standardButton turns back
                // into its enum value for the comparison after the box has closed.
                parDefaut = m.standardButton(m.defaultButton());
                m.button(oui ? QMessageBox::Yes : QMessageBox::No)->click();
            }));
        EXPECT_EQ(reponse, oui);
        EXPECT_EQ(texte, QStringLiteral("Le fichier « a.svg » existe déjà.\nVoulez-vous le remplacer ?"));
        EXPECT_EQ(boutonOui, QStringLiteral("Oui"));
        EXPECT_EQ(boutonNon, QStringLiteral("Non"));
        // Checked in both rounds, before either button is clicked in the box: the default is No
        // whichever answer the user then gives.
        EXPECT_EQ(parDefaut, QMessageBox::No);
    }
}

TEST(BoitesQt, DialogueDImpressionDeQtEnFrancais) {
    BoitesQt boites;
    QPrinter imprimante;
    // Starts true, so the EXPECT_FALSE below shows that cancelling the dialog was reported by the
    // call.
    bool accepte = true;
    QString titre, bouton;
    EXPECT_TRUE(pendantLeDialogue<QPrintDialog>([&] { accepte = boites.ChoisirImprimante(imprimante); },
                                                [&](QPrintDialog& d) {
                                                    titre = d.windowTitle();
                                                    // The button box is looked up among the dialog's
                                                    // children. If it or its Ok button is absent, bouton
                                                    // stays empty and the comparison with "Imprimer"
                                                    // fails, without a null pointer being followed.
                                                    if (auto* b = d.findChild<QDialogButtonBox*>())
                                                        if (auto* ok = b->button(QDialogButtonBox::Ok))
                                                            bouton = ok->text().remove(QLatin1Char('&'));
                                                    d.reject();
                                                }));
    EXPECT_FALSE(accepte);
    EXPECT_EQ(titre, QStringLiteral("Imprimer"));
    EXPECT_EQ(bouton, QStringLiteral("Imprimer"));
}

TEST(Application, LesTextesDeQtSontEnFrancais) {
    // The box is built directly and never shown, with no help from BoitesQt: its labels are Qt's
    // own standard texts, so they are French only if the application running the tests has Qt's
    // translation in place.
    QDialogButtonBox boutons(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(boutons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Annuler"));
    EXPECT_EQ(boutons.button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')), QStringLiteral("Enregistrer"));
}

}  // namespace
}  // namespace morvane::ui
