// The main window: its controls, and each command as the user drives it, observed
// through a fake of the message boxes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analyse/rapport.h"
#include "app/generation.h"
#include "app/rapport_cle.h"
#include "commun/erreurs.h"
#include "dataset/import.h"
#include "text/regional.h"
#include "ui/application.h"
#include "support/fichiers.h"
#include "text/codepage.h"
#include "ui/boites_factices.h"
#include "ui/fenetre_de_test.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/rapport_cle.h"

namespace morvane::ui {
namespace {

const std::string Iris = MORVANE_SOURCE_DIR "/examples/iris.csv";
const std::string TropPeu = app::MessageTropPeuDeSpecimens;

// Lists the entries in display order, so comparing the result also catches a wrong order or a
// duplicate. The current selection is not part of it; tests check currentIndex() separately.
QStringList elements(const QComboBox* c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
    return l;
}

// Binary mode keeps the "\r\n" endings and raw bytes of the test tables as given. The stream is a
// temporary, closed at the end of its statement, so the file is complete before its path is
// returned. A name with a folder in it, such as "protege/Output.csv", needs that folder to exist
// already.
QString ecrire(const QTemporaryDir& dossier, const char* nom, const std::string& contenu) {
    const QString chemin = dossier.filePath(QString::fromLatin1(nom));
    std::ofstream(chemin.toStdString(), std::ios::binary) << contenu;
    return chemin;
}

// Calls the generator directly on the same dataset, so tests compare the window with the engine
// rather than with a stored text. Options not passed here keep their defaults. The optional text
// is dereferenced unchecked: call this only with a table and options for which a text is produced.
std::string cleAttendue(const dataset::Dataset& ds, tree::Methode m, app::Format f, bool equivalents,
                        bool regrouper = true) {
    app::OptionsGeneration o;
    o.regles.methode = m;
    o.format = f;
    o.caracteresEquivalents = equivalents;
    o.regles.regrouperEspeces = regrouper;
    return *app::Generer(ds, o, ",").texte;
}

// Runs the click, closing any modal dialog it opens; says whether one was opened.
bool cliquerEtFermerLeDialogue(Fenetre& w, const char* bouton, const std::function<void()>& pendant = {}) {
    // Opening a modal dialog blocks the click until the dialog closes, so the closing has to come
    // from inside the dialog's own event loop. A single-shot timer does this. When no dialog
    // opens, there is no active modal widget for the timer to act on and the result stays false.
    bool ouvert = false;
    QTimer minuterie;
    minuterie.setSingleShot(true);
    QObject::connect(&minuterie, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ouvert = true;
            if (pendant) pendant();
            // The callback may have closed the dialog itself, by saving for instance. Only a
            // dialog still on screen is cancelled here, so the callback's own way of closing is
            // the one that counts.
            if (modal->isVisible()) w.form.Form2()->Button2Click();
        }
    });
    // Must be started before the click: once a dialog is open, the next line does not return until
    // something closes it.
    minuterie.start(0);
    cliquer(w.form, bouton);
    return ouvert;
}

// Fixes the window's static contract: size, font, then class, parent, geometry and caption of the
// named controls, and finally their starting states. Other tests find controls by these names and
// rely on these defaults.
TEST(TForm1, Controles) {
    Fenetre w;
    const TForm1& f = w.form;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Morvane"));
    EXPECT_EQ(f.size(), QSize(1453, 779));
    EXPECT_EQ(f.minimumSize(), QSize(1453, 779)) << "smaller, the window scrolls (FenetrePrincipale)";
    EXPECT_EQ(f.font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(f.font().pixelSize(), 11);

    // Two entries mean "not checked": a default QRect is null and skips the geometry test, and a
    // null text skips the caption test. An empty string is different, since it requires the text
    // to be empty. Geometry is relative to the parent in the third column.
    const struct {
        const char* nom;
        const char* classe;
        const char* parent;
        QRect geometrie;
        const char* texte;  // text, caption or title
    } table[] = {
        {"Label2", "QLabel", "Form1", {56, 40, 334, 23}, "Morvane"},
        {"Button1", "QPushButton", "Form1", {467, 31, 169, 49}, "Ouvrir un fichier CSV"},
        {"Button8", "QPushButton", "Form1", {467, 102, 102, 42}, "Documentation"},
        {"Memo1", "QPlainTextEdit", "Form1", {40, 112, 401, 89}, nullptr},
        {"CheckBox1",
         "QCheckBox",
         "Form1",
         {40, 224, 369, 17},
         "Les espèces ne doivent apparaître que dans un endroit de la clé"},
        {"CheckBox2", "QCheckBox", "Form1", {40, 248, 265, 17}, "Inclure les caractères équivalents"},
        {"Button6", "QPushButton", "Form1", {467, 224, 169, 41}, "Générer arbre CART"},
        {"RadioGroup1", "QGroupBox", "Form1", {40, 296, 185, 88}, "Format de la clé de sortie"},
        {"RadioGroup1_0", "QRadioButton", "RadioGroup1", {}, "Arbre"},
        {"RadioGroup1_1", "QRadioButton", "RadioGroup1", {}, "Botanique"},
        {"Button3", "QPushButton", "Form1", {467, 296, 169, 41}, "Générer arbre C4.5"},
        {"LabelTolerance", "QLabel", "Form1", {40, 404, 257, 17}, "Tolérance des spécimens exceptionnels"},
        {"GroupBox1", "QGroupBox", "Form1", {40, 440, 577, 209}, "Afficher un intervalle"},
        {"Label1", "QLabel", "GroupBox1", {24, 44, 35, 13}, "Mesure"},
        {"ComboBox1", "QComboBox", "GroupBox1", {101, 44, 444, 21}, ""},
        {"Label3", "QLabel", "GroupBox1", {24, 100, 34, 13}, "Espèce"},
        {"ComboBox2", "QComboBox", "GroupBox1", {101, 125, 444, 21}, ""},
        {"Button2", "QPushButton", "GroupBox1", {427, 152, 113, 25}, "Afficher l'intervalle"},
        {"Memo2", "QPlainTextEdit", "Form1", {664, 8, 774, 481}, ""},
        {"Button7", "QPushButton", "Form1", {736, 548, 201, 49}, "Spécifier les seuils entre intervalles"},
        {"Button4", "QPushButton", "Form1", {1024, 560, 75, 25}, "Copier la clef"},
        {"Button5", "QPushButton", "Form1", {1200, 560, 169, 25}, "Enregistrer la clé sous"},
        {"BoutonRapport", "QPushButton", "Form1", {736, 620, 201, 25}, "Rapport de la clé"},
        {"BoutonIdentifier", "QPushButton", "Form1", {1024, 620, 150, 25}, "Identifier un spécimen"},
        {"StatusLabel", "QLabel", "Form1", {}, ""},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.nom);
        const QWidget* w = controle(f, c.nom);
        // An assertion, not an expectation, because the lines below dereference the pointer.
        ASSERT_TRUE(w);
        // The meta-object gives the exact class name, so a control replaced by a subclass
        // declaring its own meta-object fails here even though a cast to the base class would
        // succeed.
        EXPECT_STREQ(w->metaObject()->className(), c.classe);
        EXPECT_EQ(w->parentWidget()->objectName(), QString::fromLatin1(c.parent));
        if (!c.geometrie.isNull()) {
            EXPECT_EQ(w->geometry(), c.geometrie);
        }
        if (!c.texte) continue;
        const QString texte = QString::fromUtf8(c.texte);
        // The single text column stands for a different property by kind of control. The casts
        // sort this out: one that does not fit gives null and its check is skipped.
        // QAbstractButton covers the push buttons, check boxes and radio buttons together.
        if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
            EXPECT_EQ(b->text(), texte);
        }
        if (auto* l = qobject_cast<const QLabel*>(w)) {
            EXPECT_EQ(l->text(), texte);
        }
        if (auto* g = qobject_cast<const QGroupBox*>(w)) {
            EXPECT_EQ(g->title(), texte);
        }
        if (auto* m = qobject_cast<const QPlainTextEdit*>(w)) {
            EXPECT_EQ(m->toPlainText(), texte);
        }
        if (auto* s = qobject_cast<const QComboBox*>(w)) {
            EXPECT_EQ(s->count(), 0);
            EXPECT_EQ(s->currentIndex(), -1);
            EXPECT_EQ(s->currentText(), texte);
            EXPECT_TRUE(s->isEditable());
        }
    }
    EXPECT_EQ(controle<QLabel>(f, "Label2")->font().pixelSize(), 19);
    // These defaults matter beyond this test: later ones click a generation button without
    // touching the options and expect a key in botanical format, with species grouped and
    // equivalents included.
    EXPECT_TRUE(controle<QCheckBox>(f, "CheckBox1")->isChecked());
    EXPECT_TRUE(controle<QCheckBox>(f, "CheckBox2")->isChecked());
    EXPECT_FALSE(controle<QRadioButton>(f, "RadioGroup1_0")->isChecked());
    EXPECT_TRUE(controle<QRadioButton>(f, "RadioGroup1_1")->isChecked());
    EXPECT_TRUE(controle<QPlainTextEdit>(f, "Memo1")->isReadOnly());
    EXPECT_FALSE(controle<QPlainTextEdit>(f, "Memo2")->isReadOnly());
    EXPECT_EQ(controle<QPlainTextEdit>(f, "Memo2")->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(controle<QPlainTextEdit>(f, "Memo2")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    ASSERT_TRUE(f.Form2());
    EXPECT_FALSE(f.Form2()->isVisible());

    // The status line lies inside the window, clear of every control of the table.
    const QRect etat = controle(f, "StatusLabel")->geometry();
    EXPECT_TRUE(f.rect().contains(etat));
    for (const auto& c : table) {
        const QWidget* w = controle(f, c.nom);
        // A non-empty rectangle intersects itself, so the status line must be left out of its own
        // comparison.
        if (w->objectName() == QStringLiteral("StatusLabel")) continue;
        // geometry() is relative to the parent, so controls inside a group are first mapped to the
        // window. Label1 at (24, 44) in GroupBox1, itself at (40, 440), is compared at (64, 484).
        const QRect ici(w->mapTo(&f, QPoint(0, 0)), w->size());
        EXPECT_FALSE(ici.intersects(etat)) << c.nom;
    }
}

// The comparison is exact, so the space before the first line break and the two full stops after
// "UTF-8" belong to the expected text. Six line breaks make the seven lines.
TEST(TForm1, SeptLignesDeMemo1) {
    Fenetre w;
    EXPECT_EQ(controle<QPlainTextEdit>(w.form, "Memo1")->toPlainText(),
              QStringLiteral("Le format du fichier CSV d'entrée doit être séparateur point-virgule au format \n"
                             "UTF-8..\n"
                             "La première colonne doit être le genre avec comme titre de colonne \"genre\".\n"
                             "La deuxième colonne doit être l'espèce avec comme titre de colonne \"espece\".\n"
                             "Les colonnes suivantes doivent être les caractères avec comme titre de colonne\n"
                             "le nom du caractère.\n"
                             "Une ligne par spécimen."));
}

TEST(TForm1, OrdreDeTabulation) {
    Fenetre w;
    // The focus chain is circular, so the walk starts at Button1 and stops on coming back to it.
    // The do/while form is needed because the start is also the end condition. Hidden widgets are
    // in the chain too, which is why the cancel button is listed.
    std::vector<QString> ordre;
    QWidget* debut = controle(w.form, "Button1");
    QWidget* c = debut;
    do {
        // A selector's edit field is its focus proxy: the selector stands for both.
        if ((c->focusPolicy() & Qt::TabFocus) && !c->focusProxy() && !qobject_cast<QComboBox*>(c->parentWidget()))
            ordre.push_back(c->objectName());
        // Stepping is outside the filter: labels, group boxes and the selectors' inner edit fields
        // are not recorded but still have to be crossed to reach the next control.
        c = c->nextInFocusChain();
    } while (c != debut);
    // The find bar's controls come after the key they search; "Annuler", shown only while
    // a generation runs, last.
    EXPECT_EQ(ordre, (std::vector<QString>{"Button1", "Memo1", "ComboBox1", "ComboBox2", "Button2", "Memo2",
                                           "ChampRecherche", "BoutonPrecedent", "BoutonSuivant", "Button4",
                                           "Button5", "Button6", "CheckBox1", "Button3", "CheckBox2", "RadioGroup1_0",
                                           "RadioGroup1_1", "ComboTolerance", "Button7", "Button8", "BoutonRapport", "BoutonIdentifier",
                                           "BoutonExporter", "BoutonImprimer", "BoutonAnnuler"}))
        << "the specified order, the tolerance with the other options of a generation, then the controls "
           "added since";
}

// With no table, the commands decline in different ways: the interval button does nothing, both
// generation buttons give the message about too few specimens, and the thresholds dialog does not
// open. None of them may end as a reported error, hence the empty list of reports.
TEST(TForm1, AvantToutImport) {
    Fenetre w;
    cliquer(w.form, "Button2");
    EXPECT_TRUE(w.boites.messages.empty());
    cliquer(w.form, "Button6");
    cliquer(w.form, "Button3");
    EXPECT_EQ(w.boites.messages, (std::vector<std::string>{TropPeu, TropPeu}));
    EXPECT_EQ(memo2(w), QString());
    EXPECT_FALSE(cliquerEtFermerLeDialogue(w, "Button7"));
    EXPECT_TRUE(w.boites.rapports.empty());
}

// A successful import fills both selectors and selects their first entries, so the interval button
// has a measure and a species to work on without further action by the user.
TEST(TForm1, ImportIris) {
    Fenetre w;
    importer(w, Iris);
    EXPECT_TRUE(w.boites.messages.empty());
    EXPECT_TRUE(w.boites.rapports.empty());
    const auto* mesures = controle<QComboBox>(w.form, "ComboBox1");
    const auto* especes = controle<QComboBox>(w.form, "ComboBox2");
    EXPECT_EQ(elements(mesures), (QStringList{"Longueur du sépale (cm)", "Largeur du sépale (cm)",
                                              "Longueur du pétale (cm)", "Largeur du pétale (cm)"}));
    EXPECT_EQ(elements(especes), (QStringList{"Iris setosa", "Iris versicolor", "Iris virginica"}));
    EXPECT_EQ(mesures->currentIndex(), 0);
    EXPECT_EQ(especes->currentIndex(), 0);
    EXPECT_EQ(controle<QLabel>(w.form, "StatusLabel")->text(),
              QStringLiteral("150 spécimens, 3 espèces, 4 caractères (4 utilisables), "
                             "toutes les valeurs sont des nombres."));

    // The first click uses entries 0 and 0, sepal length of Iris setosa, and gives "[4,3 ; 5,8]".
    // After choosing entries 3 and 2, petal width of Iris virginica, the second gives "[1,4 ;
    // 2,5]". The decimal commas come from the French regional settings.
    cliquer(w.form, "Button2");
    controle<QComboBox>(w.form, "ComboBox1")->setCurrentIndex(3);
    controle<QComboBox>(w.form, "ComboBox2")->setCurrentIndex(2);
    cliquer(w.form, "Button2");
    EXPECT_EQ(w.boites.messages, (std::vector<std::string>{"[4,3 ; 5,8]", "[1,4 ; 2,5]"}));
}

// A table saved in Windows-1252: the names show what could not be read, the status line says why.
TEST(TForm1, ImportHorsUtf8Averti) {
    QTemporaryDir dossier;
    // In UTF-8, byte E9 must be followed by continuation bytes. Here a plain letter follows it in
    // both titles, so each one is unreadable, which gives the count of 2 in the status line.
    std::string contenu = "genre;espece;p\xE9tale;s\xE9pale;tige\n";
    // Ten rows of one species: enough specimens to generate from, and a single species so that the
    // singular "1 espèce" is exercised.
    for (int i = 0; i < 10; ++i) contenu += "A;b;1;2;3\n";
    Fenetre w;
    importer(w, ecrire(dossier, "cp1252.csv", contenu).toStdString());
    EXPECT_TRUE(w.boites.messages.empty());
    EXPECT_EQ(controle<QLabel>(w.form, "StatusLabel")->text(),
              QStringLiteral("10 spécimens, 1 espèce, 3 caractères (3 utilisables), toutes les valeurs sont des "
                             "nombres. 2 caractères illisibles : le fichier n'est pas en UTF-8 ; enregistrez-le en "
                             "« CSV UTF-8 »."));
}

// A cancelled dialog has to stop before anything is cleared. A failed import, by contrast, leaves
// no table to build from, so the count of 150 specimens is what tells the two apart.
TEST(TForm1, AnnulerLOuvertureNeChangeRien) {
    Fenetre w;
    importer(w, Iris);
    const QString etat = controle<QLabel>(w.form, "StatusLabel")->text();
    cliquer(w.form, "Button1");  // the fake answers cancel
    EXPECT_EQ(w.ds.specimens.size(), 150u);
    EXPECT_EQ(controle<QLabel>(w.form, "StatusLabel")->text(), etat);
    EXPECT_TRUE(w.boites.messages.empty());
}

// Failures fall into two groups. Those met while reading leave the selectors with the previous
// file's entries; those met after the whole table was read have already put the new entries in. In
// both groups the key text stays, the status line gives the cause, and nothing can be generated
// afterwards.
TEST(TForm1, ImportsQuiEchouent) {
    QTemporaryDir dossier;
    const std::string absent = dossier.filePath(QStringLiteral("absent.csv")).toStdString();
    const std::string argument = "Erreur : \rArgument hors limites";
    const struct {
        const char* nom;
        std::string contenu;  // empty name: the file does not exist
        std::vector<std::string> messages;
        bool prefixeSeulement;         // the system's cause ends the last message
        QStringList mesures, especes;  // empty: the iris entries are kept
        QString etat;                  // the status line begins so
    } cas[] = {
        {"titres.csv", "Genre;espece;a;b;c\r\nQ;r;1;2;3\r\n", {dataset::MessageTitres, argument}, false, {}, {},
         "Import impossible, ligne 1 : le titre de la première colonne est « Genre » au lieu de « genre »."},
        {"colonnes.csv", "genre;espece;a;b\r\nQ;r;1;2\r\n", {dataset::MessageColonnes, argument}, false, {}, {},
         "Import impossible, ligne 1 : 4 colonnes au lieu d'au moins 5."},
        {"vide.csv", "", {"Erreur : \rIndex de liste hors limites (0)"}, false, {}, {}, "Import impossible : le fichier est vide."},
        {"un_champ.csv",
         "genre;espece;a;b;c\r\nQ;r;1;2;3\r\nQuercus\r\n",
         {"Erreur : \rIndex de liste hors limites (1)"},
         false,
         {},
         {},
         "Import impossible, ligne 3 : 1 champ au lieu de 5."},
        {"", "", {"Erreur : \rImpossible d'ouvrir le fichier \"" + absent + "\". "}, true, {}, {}, "Import impossible : Impossible d'ouvrir le fichier"},
        // The table was read to its end before the step after it failed: new lists.
        {"entete.csv", "genre;espece;a;b;c\r\n", {argument}, false, {"a", "b", "c"}, {""},
         "Import impossible : aucun spécimen sous la ligne des titres."},
        {"courte.csv",
         "genre;espece;a;b;c\r\nQ;r;1;2;3\r\nQ;s;1\r\n",
         {argument},
         false,
         {"a", "b", "c"},
         {"Q r", "Q s"},
         "Import impossible, ligne 3 : 3 champs au lieu de 5."},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Fenetre w;
        // A first good import gives the failing one something to keep or replace. Entry 2 is
        // chosen because it differs from the 0 that new lists start with, so a kept selection can
        // be told from a reset one.
        importer(w, Iris);
        controle<QComboBox>(w.form, "ComboBox1")->setCurrentIndex(2);
        controle<QPlainTextEdit>(w.form, "Memo2")->setPlainText(QStringLiteral("clé précédente"));
        // The case with an empty name writes nothing and uses a path that was never created.
        const std::string chemin = *c.nom ? ecrire(dossier, c.nom, c.contenu).toStdString() : absent;

        importer(w, chemin);
        // Asserted so that the loop below cannot index past the recorded messages.
        ASSERT_EQ(w.boites.messages.size(), c.messages.size());
        for (std::size_t i = 0; i < c.messages.size(); ++i) {
            // Only the last message may end with a cause worded by the system, which varies, so
            // for that one the test asks for a matching start. rfind with position 0 can match at
            // the beginning only.
            if (c.prefixeSeulement && i + 1 == c.messages.size())
                EXPECT_EQ(w.boites.messages[i].rfind(c.messages[i], 0), 0u) << w.boites.messages[i];
            else
                EXPECT_EQ(w.boites.messages[i], c.messages[i]);
        }
        const auto* mesures = controle<QComboBox>(w.form, "ComboBox1");
        const auto* especes = controle<QComboBox>(w.form, "ComboBox2");
        if (c.mesures.isEmpty()) {
            EXPECT_EQ(elements(mesures).size(), 4);
            EXPECT_EQ(mesures->currentIndex(), 2) << "the selection stays too";
            EXPECT_EQ(elements(especes).size(), 3);
        } else {
            EXPECT_EQ(elements(mesures), c.mesures);
            EXPECT_EQ(mesures->currentIndex(), 0);
            // The list holding one empty string is a marker for "new but empty": the table had
            // titles and no specimens, so there is no species and the index is -1. A plain empty
            // list in the case table already means that the iris entries are kept.
            EXPECT_EQ(elements(especes), c.especes == QStringList{""} ? QStringList{} : c.especes);
            EXPECT_EQ(especes->currentIndex(), c.especes == QStringList{""} ? -1 : 0);
        }
        EXPECT_EQ(memo2(w), QStringLiteral("clé précédente")) << "an import never clears the key";
        EXPECT_TRUE(controle<QLabel>(w.form, "StatusLabel")->text().startsWith(c.etat))
            << controle<QLabel>(w.form, "StatusLabel")->text().toStdString();

        // No table is left to build from.
        w.boites.oublier();
        cliquer(w.form, "Button6");
        // The selectors may still show iris entries at this point, but the dataset behind them is
        // gone, so generation answers just as it does before a first import.
        EXPECT_EQ(w.boites.messages, std::vector<std::string>{TropPeu});
    }
}

// After a failed import the selectors still offer the iris entries while the table is empty.
// Asking for an interval then fails and arrives as a reported error, not as a message. Before a
// first import the same button is silent, because the selectors are empty.
TEST(TForm1, IntervalleSurLesEntreesDUnFichierPrecedent) {
    QTemporaryDir dossier;
    Fenetre w;
    importer(w, Iris);
    importer(w, ecrire(dossier, "titres.csv", "genre;Espece;a;b;c\r\n").toStdString());
    // Drops what the failed import itself announced, so that only the effect of the interval
    // button is checked.
    w.boites.oublier();
    cliquer(w.form, "Button2");
    EXPECT_TRUE(w.boites.messages.empty());
    EXPECT_EQ(w.boites.rapports, std::vector<std::string>{"Argument hors limites."});

    // The window goes on: the next command works.
    importer(w, Iris);
    cliquer(w.form, "Button2");
    EXPECT_EQ(w.boites.messages, std::vector<std::string>{"[4,3 ; 5,8]"});
}

TEST(TForm1, GenererSelonLesControlesAuMomentDuClic) {
    Fenetre w;
    importer(w, Iris);
    auto* equivalents = controle<QCheckBox>(w.form, "CheckBox2");
    auto* regrouper = controle<QCheckBox>(w.form, "CheckBox1");
    // Two methods, two formats and two settings for the equivalents give eight cases. Keep the
    // four CART cases first and the four C4.5 cases after them: the check on distinct texts below
    // cuts the results into blocks of four.
    const struct {
        const char* bouton;
        tree::Methode methode;
        const char* item;
        app::Format format;
        bool equivalents;
    } cas[] = {
        {"Button6", tree::Methode::CART, "RadioGroup1_1", app::Format::Botanique, true},
        {"Button6", tree::Methode::CART, "RadioGroup1_1", app::Format::Botanique, false},
        {"Button6", tree::Methode::CART, "RadioGroup1_0", app::Format::Arbre, true},
        {"Button6", tree::Methode::CART, "RadioGroup1_0", app::Format::Arbre, false},
        {"Button3", tree::Methode::C45, "RadioGroup1_1", app::Format::Botanique, true},
        {"Button3", tree::Methode::C45, "RadioGroup1_1", app::Format::Botanique, false},
        {"Button3", tree::Methode::C45, "RadioGroup1_0", app::Format::Arbre, true},
        {"Button3", tree::Methode::C45, "RadioGroup1_0", app::Format::Arbre, false},
    };
    // Collects the texts in case order: entries 0 to 3 come from CART, 4 to 7 from C4.5. Each
    // block must hold four different texts, otherwise an option that had no effect would go
    // unnoticed.
    QStringList vus;
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.bouton) + " " + c.item + (c.equivalents ? " avec" : " sans"));
        controle<QRadioButton>(w.form, c.item)->setChecked(true);
        equivalents->setChecked(c.equivalents);
        cliquer(w.form, c.bouton);
        const std::string attendu = cleAttendue(w.ds, c.methode, c.format, c.equivalents);
        EXPECT_EQ(w.form.TexteMemo2(), attendu);
        // Only the botanical format starts with "1: ". The pattern after it looks for a comma
        // followed by a space inside square brackets. A branch such as "[1,4 ; 2,5]" does not
        // match, since its decimal commas are followed by digits.
        EXPECT_EQ(memo2(w).startsWith(QStringLiteral("1: ")), c.format == app::Format::Botanique);
        // An equivalent's range joins its bounds with ", ", a branch's with " ; ".
        EXPECT_EQ(memo2(w).contains(QRegularExpression(QStringLiteral("\\[[^\\]]*, "))), c.equivalents);
        vus << memo2(w);
    }
    // Within one method, the format and the equivalents each change the text.
    for (int m = 0; m < 2; ++m) EXPECT_EQ(QSet<QString>(vus.begin() + 4 * m, vus.begin() + 4 * m + 4).size(), 4) << m;
    EXPECT_TRUE(w.boites.messages.empty() && w.boites.rapports.empty());

    // The grouping check box is read at the click too.
    regrouper->setChecked(false);
    cliquer(w.form, "Button6");
    // The loop ended on the tree format without equivalents and those controls were not touched
    // since, so the expected key uses the same two settings, now with grouping off as well.
    EXPECT_EQ(w.form.TexteMemo2(), cleAttendue(w.ds, tree::Methode::CART, app::Format::Arbre, false, false));
}

// Later commands (report, exports, identification) use the key the window keeps.
TEST(TForm1, GardeLaDerniereCleJusquALImportSuivant) {
    QTemporaryDir dossier;
    Fenetre w;
    EXPECT_FALSE(w.form.Cle());
    importer(w, Iris);
    // An import alone produces no key; only a generation does.
    EXPECT_FALSE(w.form.Cle());
    controle<QRadioButton>(w.form, "RadioGroup1_0")->setChecked(true);
    cliquer(w.form, "Button3");
    ASSERT_TRUE(w.form.Cle());
    EXPECT_EQ(w.form.Cle()->options.regles.methode, tree::Methode::C45);
    EXPECT_EQ(w.form.Cle()->options.format, std::optional(app::Format::Arbre));
    // The key that is kept can be turned into text again, and with the chosen format it gives
    // exactly what the window shows. Report and display therefore describe the same tree.
    EXPECT_EQ(app::TexteCle(*w.form.Cle(), app::Format::Arbre, ","), w.form.TexteMemo2());
    // The earlier key is held on to so that the next comparison can show the second generation
    // replaced it.
    const auto c45 = w.form.Cle();
    cliquer(w.form, "Button6");
    ASSERT_TRUE(w.form.Cle());
    EXPECT_NE(w.form.Cle(), c45);
    EXPECT_EQ(w.form.Cle()->options.regles.methode, tree::Methode::CART);

    // A build that fails keeps the key shown, as it keeps the text.
    const auto cart = w.form.Cle();
    // The build needs one minimum gap per character. With none left it goes out of range and
    // fails, which is reported as an error, while the key from the CART generation must remain.
    w.ds.minecarts.clear();
    cliquer(w.form, "Button6");
    EXPECT_EQ(w.boites.rapports, std::vector<std::string>{"Argument hors limites."});
    EXPECT_EQ(w.form.Cle(), cart);

    // Any import drops it, a failed one too.
    importer(w, ecrire(dossier, "titres.csv", "genre;Espece;a;b;c\r\n").toStdString());
    EXPECT_FALSE(w.form.Cle());
    importer(w, Iris);
    cliquer(w.form, "Button6");
    EXPECT_TRUE(w.form.Cle());
    importer(w, Iris);
    EXPECT_FALSE(w.form.Cle());
}

// Checks the lower limit and the wiring of the buttons on one table. Nine specimens are refused;
// the same nine plus one are accepted, so ten is the smallest number that works.
TEST(TForm1, ChaqueBoutonSaMethodeDesDixSpecimens) {
    // A table on which Gini and the gain ratio choose different first tests.
    const std::string lignes =
        "genre;espece;a;b;c\r\nG;s1;1;7;8\r\nG;s0;2;5;6\r\nG;s2;4;9;1\r\nG;s0;1;2;3\r\nG;s0;1;4;7\r\n"
        "G;s0;2;5;5\r\nG;s1;2;3;4\r\nG;s2;5;6;9\r\nG;s0;7;6;9\r\n";
    QTemporaryDir dossier;
    Fenetre w;
    controle<QCheckBox>(w.form, "CheckBox1")->setChecked(false);
    importer(w, ecrire(dossier, "neuf.csv", lignes).toStdString());
    cliquer(w.form, "Button6");
    cliquer(w.form, "Button3");
    EXPECT_EQ(w.boites.messages, (std::vector<std::string>{TropPeu, TropPeu}));
    EXPECT_EQ(memo2(w), QString());

    w.boites.oublier();
    importer(w, ecrire(dossier, "dix.csv", lignes + "G;s0;4;4;5\r\n").toStdString());
    // The last argument turns grouping off, to match the check box cleared at the start. If the
    // two differed, the comparison would be between keys built under different rules.
    const std::string cart = cleAttendue(w.ds, tree::Methode::CART, app::Format::Botanique, true, false);
    const std::string c45 = cleAttendue(w.ds, tree::Methode::C45, app::Format::Botanique, true, false);
    // Guards the test itself: if both methods gave the same key, two buttons wired the wrong way
    // round would pass.
    ASSERT_NE(cart, c45);
    cliquer(w.form, "Button6");
    EXPECT_EQ(w.form.TexteMemo2(), cart);
    cliquer(w.form, "Button3");
    EXPECT_EQ(w.form.TexteMemo2(), c45);
    EXPECT_TRUE(w.boites.messages.empty());
}

// Format and equivalents are read when a generation button is clicked, so changing them afterwards
// leaves the displayed key alone until the next click.
TEST(TForm1, LeFormatNeRedessinePasLaCleAffichee) {
    Fenetre w;
    importer(w, Iris);
    cliquer(w.form, "Button6");
    const QString cle = memo2(w);
    controle<QRadioButton>(w.form, "RadioGroup1_0")->setChecked(true);
    controle<QCheckBox>(w.form, "CheckBox2")->setChecked(false);
    EXPECT_EQ(memo2(w), cle);
}

TEST(TForm1, SansFormatChoisiMemo2Inchange) {
    Fenetre w;
    importer(w, Iris);
    auto* memo = controle<QPlainTextEdit>(w.form, "Memo2");
    memo->setPlainText(QStringLiteral("ancien"));
    auto* groupe = controle<QRadioButton>(w.form, "RadioGroup1_1")->group();
    ASSERT_TRUE(groupe);
    // An exclusive button group does not let its checked button be unchecked. Exclusivity is
    // lifted just long enough to reach the state with no format chosen, which both generation
    // buttons must then ignore without a message.
    groupe->setExclusive(false);
    groupe->checkedButton()->setChecked(false);
    groupe->setExclusive(true);
    cliquer(w.form, "Button6");
    cliquer(w.form, "Button3");
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("ancien"));
    EXPECT_TRUE(w.boites.messages.empty() && w.boites.rapports.empty());
}

TEST(TForm1, UneConstructionQuiEchoueGardeLaCle) {
    Fenetre w;
    importer(w, Iris);
    cliquer(w.form, "Button6");
    const QString cle = memo2(w);
    // Without a key on display, the later check that the text was kept would prove nothing.
    ASSERT_FALSE(cle.isEmpty());
    w.ds.specimens[7].caracteres = w.ds.specimens[7].caracteres.first(1);  // a specimen without the tested characters
    for (const char* bouton : {"Button6", "Button3"}) {
        cliquer(w.form, bouton);
        EXPECT_EQ(memo2(w), cle) << bouton;
    }
    // One report per click: both methods meet the shortened specimen and fail in the same way.
    EXPECT_EQ(w.boites.rapports, (std::vector<std::string>{"Argument hors limites.", "Argument hors limites."}));
}

TEST(TForm1, CopierPrendLeTexteCommeIlEst) {
    Fenetre w;
    QClipboard* pressePapiers = QGuiApplication::clipboard();
    // Puts a known text in the clipboard first, so that copying an empty key can be told from not
    // copying at all.
    pressePapiers->setText(QStringLiteral("avant"));
    cliquer(w.form, "Button4");
    EXPECT_EQ(pressePapiers->text(), QString()) << "an empty key copies an empty text";

    importer(w, Iris);
    cliquer(w.form, "Button6");
    cliquer(w.form, "Button4");
    const std::string cle = cleAttendue(w.ds, tree::Methode::CART, app::Format::Botanique, true);
    // The generated text ends its lines with "\r\n", and the copy has to give them back although a
    // text widget stores its lines without them.
    EXPECT_EQ(pressePapiers->text().toStdString(), cle);

    // Characters an editor likes to rewrite come back as they went in.
    const std::string delicat =
        "1: a\xC2\xA0"
        "b dans [1 ; 2]\xE2\x80\xA8 \r\n\xE2\x86\x92 X\r\n\r\n";
    // The text holds a no-break space and a line separator, which Qt's toPlainText() turns into an
    // ordinary space and a line feed. Reading the widget naively would lose them. The literal is
    // split after \xA0 because the following "b" is a hexadecimal digit and would extend the
    // escape.
    w.form.showArbre(delicat);
    cliquer(w.form, "Button4");
    EXPECT_EQ(pressePapiers->text().toStdString(), delicat);

    w.form.showArbre(cle);
    QTextCursor curseur(controle<QPlainTextEdit>(w.form, "Memo2")->document());
    // A new cursor stands at the start of the document, so this acts like a user typing a title
    // above the key. The typed line break must leave as "\r\n", like the generated ones.
    curseur.insertText(QStringLiteral("Clé des iris\n"));
    cliquer(w.form, "Button4");
    EXPECT_EQ(pressePapiers->text().toStdString(), "Clé des iris\r\n" + cle);
}

TEST(TForm1, EnregistrerEnWindows1252) {
    QTemporaryDir dossier;
    Fenetre w;
    const QString vide = dossier.filePath(QStringLiteral("vide.csv"));
    // Queues the answer of the next save dialog. Each queued path serves one click; with nothing
    // queued, the dialog counts as cancelled, which is used further down.
    w.boites.aEnregistrer.push_back(vide.toStdString());
    cliquer(w.form, "Button5");
    EXPECT_TRUE(QFile::exists(vide));
    // An empty key still creates a file, of zero bytes, and is announced as saved.
    EXPECT_EQ(essai::LireFichier(vide.toStdString()), "");

    importer(w, Iris);
    cliquer(w.form, "Button6");
    const QString chemin = dossier.filePath(QStringLiteral("Output.csv"));
    w.boites.aEnregistrer.push_back(chemin.toStdString());
    cliquer(w.form, "Button5");
    EXPECT_EQ(w.boites.messages, (std::vector<std::string>{"Enregistré !", "Enregistré !"}));
    EXPECT_TRUE(w.boites.rapports.empty());

    // The generated key, byte for byte, but in Windows-1252 with "->" for the arrow.
    std::string attendu = cleAttendue(w.ds, tree::Methode::CART, app::Format::Botanique, true);
    // Each pass replaces one occurrence and the loop ends when none is left, since the replacement
    // does not contain the searched bytes. The arrow goes from three bytes to two characters, and
    // é from two bytes to the single byte E9. Equality below therefore requires these to be the
    // only non-ASCII characters in the iris key.
    for (std::size_t p; (p = attendu.find("\xE2\x86\x92")) != std::string::npos;) attendu.replace(p, 3, "->");
    for (std::size_t p; (p = attendu.find("\xC3\xA9")) != std::string::npos;) attendu.replace(p, 2, "\xE9");
    const std::string octets = essai::LireFichier(chemin.toStdString());
    EXPECT_EQ(octets, attendu);
    EXPECT_NE(octets.find("\r\n-> Iris setosa\r\n"), std::string::npos);
    EXPECT_NE(octets.find("p\xE9tale"), std::string::npos);

    EXPECT_EQ(controle<QLabel>(w.form, "StatusLabel")->text(), QStringLiteral("Enregistré !"));

    // Edits are saved, and a cancelled dialog writes nothing.
    controle<QPlainTextEdit>(w.form, "Memo2")->setPlainText(QStringLiteral("a\nb\n"));
    w.boites.aEnregistrer.push_back(chemin.toStdString());
    cliquer(w.form, "Button5");
    // The editor's line feeds are written as "\r\n", for text the user typed as well as for a
    // generated key.
    EXPECT_EQ(essai::LireFichier(chemin.toStdString()), "a\r\nb\r\n");
    w.boites.oublier();
    cliquer(w.form, "Button5");
    EXPECT_EQ(essai::LireFichier(chemin.toStdString()), "a\r\nb\r\n");
    EXPECT_TRUE(w.boites.messages.empty());

    // Characters Windows-1252 lacks are counted after "Enregistré !" in the status line.
    w.boites.oublier();
    controle<QPlainTextEdit>(w.form, "Memo2")->setPlainText(QString::fromUtf8("Łódź ≤ 3\n"));
    w.boites.aEnregistrer.push_back(chemin.toStdString());
    cliquer(w.form, "Button5");
    EXPECT_EQ(w.boites.messages, std::vector<std::string>{"Enregistré !"});
    // Ł, ź and ≤ have no place in Windows-1252 and become "?", while ó exists there as F3. That
    // makes three replacements, the number in the status line. The literal is split because the
    // "d" after F3 would otherwise be read as part of the escape.
    EXPECT_EQ(essai::LireFichier(chemin.toStdString()), "?\xF3" "d? ? 3\r\n");
    EXPECT_EQ(controle<QLabel>(w.form, "StatusLabel")->text(),
              QString::fromUtf8("Enregistré ! 3 caractères absents de Windows-1252 ont été remplacés par « ? »."));
}

// A directory nobody may write into, root included (the immutable flag), for the test's life.
class DossierProtege {
public:
    // Removing the write permission stops an ordinary user but not root, so the immutable flag is
    // added where possible. Setting it needs privileges and a file system that supports it. A
    // refusal is tolerated here, and protege() tells whether the result is effective.
    explicit DossierProtege(const QString& chemin) : m_chemin(chemin.toStdString()) {
        ::chmod(m_chemin.c_str(), 0555);
        m_fd = ::open(m_chemin.c_str(), O_RDONLY | O_DIRECTORY);
        int drapeaux = 0;
        if (m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &drapeaux) == 0) {
            // The flags are read, changed by one bit and written back, so that other flags on the
            // directory survive.
            drapeaux |= FS_IMMUTABLE_FL;
            m_immuable = ::ioctl(m_fd, FS_IOC_SETFLAGS, &drapeaux) == 0;
        }
    }
    // The flag has to go first: an immutable directory refuses the change of permissions that
    // follows, and its contents could not be deleted. In the test, this object is declared after
    // the temporary folder, hence destroyed before it, which lets the folder be removed.
    ~DossierProtege() {
        if (m_immuable) {
            int drapeaux = 0;
            ::ioctl(m_fd, FS_IOC_GETFLAGS, &drapeaux);
            drapeaux &= ~FS_IMMUTABLE_FL;
            ::ioctl(m_fd, FS_IOC_SETFLAGS, &drapeaux);
        }
        if (m_fd >= 0) ::close(m_fd);
        ::chmod(m_chemin.c_str(), 0755);
    }
    // Tries to create a file instead of trusting permissions or flags, because neither is sure to
    // take effect for every user and file system. If the attempt succeeds, the probe is removed so
    // that the folder is unchanged.
    bool protege() const {
        const std::string essai = m_chemin + "/essai";
        const int fd = ::open(essai.c_str(), O_WRONLY | O_CREAT, 0644);
        if (fd < 0) return true;
        ::close(fd);
        ::unlink(essai.c_str());
        return false;
    }

private:
    std::string m_chemin;
    int m_fd = -1;
    // Set only when the flag was really applied, so the destructor does not clear a flag this
    // object never set.
    bool m_immuable = false;
};

TEST(TForm1, EnregistrerLaOuOnNePeutPasEcrire) {
    QTemporaryDir dossier;
    Fenetre w;
    importer(w, Iris);
    cliquer(w.form, "Button6");
    w.boites.oublier();

    // The folder in this path does not exist, so the file cannot be created. The error must name
    // the path and no message may claim success.
    const std::string absent = dossier.filePath(QStringLiteral("absent/Output.csv")).toStdString();
    w.boites.aEnregistrer.push_back(absent);
    cliquer(w.form, "Button5");
    EXPECT_TRUE(w.boites.messages.empty()) << "no \"Enregistré !\"";
    ASSERT_EQ(w.boites.rapports.size(), 1u);
    EXPECT_EQ(w.boites.rapports[0].rfind("Impossible de créer le fichier \"" + absent + "\". ", 0), 0u)
        << w.boites.rapports[0];

    // A file the user may write, in a folder where no file can be made: written in place.
    ASSERT_TRUE(QDir(dossier.path()).mkdir(QStringLiteral("protege")));
    // The file has to exist before the folder is protected, since nothing can be created in it
    // afterwards.
    const QString existant = ecrire(dossier, "protege/Output.csv", "ancien contenu");
    DossierProtege protege(dossier.filePath(QStringLiteral("protege")));
    if (!protege.protege()) GTEST_SKIP() << "this machine lets the test write anywhere";
    w.boites.oublier();
    w.boites.aEnregistrer.push_back(existant.toStdString());
    cliquer(w.form, "Button5");
    EXPECT_TRUE(w.boites.rapports.empty()) << w.boites.rapports.front();
    EXPECT_EQ(w.boites.messages, std::vector<std::string>{"Enregistré !"});
    // Compares with the encoder applied to the text on display, which also proves that the former
    // content was fully replaced.
    EXPECT_EQ(essai::LireFichier(existant.toStdString()), text::EncoderCodePage(w.form.TexteMemo2()));
    // Hidden files are listed as well, so a temporary file left behind under a dotted name would
    // also be noticed.
    EXPECT_EQ(QDir(dossier.filePath(QStringLiteral("protege"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Output.csv")});
}

// The selectors have an edit field but act as plain lists: typing, deleting, pasting, cutting,
// undoing and Enter must change neither the text, nor the selection, nor the entries.
TEST(TForm1, TaperDansUnSelecteurNeChangeRien) {
    Fenetre w;
    importer(w, Iris);
    // Gives Ctrl+V something to paste; with an empty clipboard that key would pass whatever the
    // selector did.
    QGuiApplication::clipboard()->setText(QStringLiteral("collé"));
    const struct {
        Qt::Key touche;
        Qt::KeyboardModifiers modificateurs;
        const char* texte;
    } touches[] = {
        {Qt::Key_A, Qt::NoModifier, "a"},         {Qt::Key_Eacute, Qt::NoModifier, "é"},
        {Qt::Key_Space, Qt::NoModifier, " "},     {Qt::Key_Backspace, Qt::NoModifier, "\b"},
        {Qt::Key_Delete, Qt::NoModifier, ""},     {Qt::Key_Return, Qt::NoModifier, "\r"},
        {Qt::Key_V, Qt::ControlModifier, "\x16"}, {Qt::Key_X, Qt::ControlModifier, "\x18"},
        {Qt::Key_Z, Qt::ControlModifier, "\x1a"}, {Qt::Key_1, Qt::NoModifier, "1"},
    };
    for (const char* nom : {"ComboBox1", "ComboBox2"}) {
        auto* selecteur = controle<QComboBox>(w.form, nom);
        selecteur->setCurrentIndex(1);
        const QString texte = selecteur->currentText();
        const QStringList avant = elements(selecteur);
        for (const auto& t : touches) {
            // Each key is sent to the inner edit field and to the selector itself, because either
            // could handle it.
            for (QWidget* cible : {static_cast<QWidget*>(selecteur->lineEdit()), static_cast<QWidget*>(selecteur)}) {
                // With the whole text selected, a key that got through would replace, cut or
                // delete it visibly. Without a selection, Ctrl+X would have no effect and the
                // check would show nothing.
                selecteur->lineEdit()->selectAll();
                QKeyEvent appui(QEvent::KeyPress, t.touche, t.modificateurs, QString::fromUtf8(t.texte));
                QApplication::sendEvent(cible, &appui);
                EXPECT_EQ(selecteur->currentText(), texte) << nom << " " << t.texte;
                EXPECT_EQ(selecteur->lineEdit()->text(), texte) << nom << " " << t.texte;
                EXPECT_EQ(selecteur->currentIndex(), 1) << nom << " " << t.texte;
                EXPECT_EQ(elements(selecteur), avant) << nom << " " << t.texte;
            }
        }
        // Choosing from the list still works, by the arrow keys among others.
        QKeyEvent bas(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(selecteur->lineEdit(), &bas);
        EXPECT_EQ(selecteur->currentIndex(), 2) << nom;
    }
}

TEST(TForm1, SeuilsSeulementApresUnImport) {
    Fenetre w;
    importer(w, Iris);
    TForm2* dialogue = w.form.Form2();
    // Filled in while the dialog is open and checked after it has closed, because its rows no
    // longer exist by then.
    bool lignes = false, modal = false;
    EXPECT_TRUE(cliquerEtFermerLeDialogue(w, "Button7", [&] {
        modal = QApplication::activeModalWidget() == dialogue && dialogue->isVisible();
        // Rows are numbered from 0, so e_3 is the field of the fourth and last iris character,
        // showing its gap with a decimal comma.
        const auto* e = dialogue->findChild<QLineEdit*>(QStringLiteral("e_3"));
        lignes = e && e->text() == QStringLiteral("0,1");
    }));
    EXPECT_TRUE(modal);
    EXPECT_TRUE(lignes);
    EXPECT_FALSE(dialogue->isVisible());
    EXPECT_FALSE(dialogue->findChild<QLineEdit*>(QStringLiteral("e_0"))) << "rows destroyed on closing";

    // The new gaps are what the next tree is built with.
    w.ds.minecarts.assign(4, 100.0);
    cliquer(w.form, "Button6");
    EXPECT_EQ(memo2(w), QString()) << "no split leaves a gap of 100: a single leaf gives an empty key";
}

// A session that chains the commands: every way of closing the dialog, an import between
// two showings, the same key generated again and again, a failed command in the middle.
TEST(TForm1, UneSessionQuiEnchaineLesCommandes) {
    QTemporaryDir dossier;
    Fenetre w;
    importer(w, Iris);
    TForm2* dialogue = w.form.Form2();
    const auto rangees = [&] {
        // Counts labels and edit fields together, two widgets per character: 8 for the four iris
        // characters, and 0 once the dialog has closed.
        return dialogue->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^[le]_\\d+$"))).size();
    };
    const std::vector<double> avant = w.ds.minecarts;
    std::vector<double> enregistres = avant;
    enregistres[0] = 7;
    // The two ways of closing that discard the edit come first, since both are compared with the
    // original gaps. Saving is last because it alone changes them: 7 for the first character, the
    // others untouched.
    const struct {
        const char* facon;
        std::function<void()> fermer;
        std::vector<double> ecarts;  // after closing
    } fermetures[] = {
        {"Annuler", [&] { dialogue->Button2Click(); }, avant},
        {"le gestionnaire de fenêtres", [&] { dialogue->close(); }, avant},
        {"Enregistrer", [&] { dialogue->Button1Click(); }, enregistres},
    };
    for (const auto& f : fermetures) {
        SCOPED_TRACE(f.facon);
        std::size_t pendant = 0;
        EXPECT_TRUE(cliquerEtFermerLeDialogue(w, "Button7", [&] {
            pendant = rangees();
            // The same edit is made before each way of closing, so that a difference in the stored
            // gaps can only come from how the dialog was closed.
            dialogue->findChild<QLineEdit*>(QStringLiteral("e_0"))->setText(QStringLiteral("7"));
            f.fermer();
        }));
        EXPECT_EQ(pendant, 8u);
        EXPECT_FALSE(dialogue->isVisible());
        EXPECT_EQ(rangees(), 0u);
        EXPECT_EQ(w.ds.minecarts, f.ecarts);
    }

    // An import while the dialog is closed: the next showing has the new table's rows.
    std::string table = "genre;espece;a;b;c;d;e\r\n";
    // Twelve rows, more than the ten needed. Even rows are arvensis with "a" from 0 to 10, odd
    // rows canina with "a" from 101 to 111; row 3 has 103, row 4 has 4. The other columns are
    // constant, so only "a" separates the species.
    for (int i = 0; i < 12; ++i)
        table += std::string(i % 2 ? "Rosa;canina;" : "Rosa;arvensis;") + std::to_string(i % 2 * 100 + i) + ";1;2;3;4\r\n";
    importer(w, ecrire(dossier, "cinq.csv", table).toStdString());
    std::vector<std::string> vues;
    EXPECT_TRUE(cliquerEtFermerLeDialogue(w, "Button7", [&] {
        for (QLabel* l : dialogue->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^l_\\d+$"))))
            vues.push_back(l->objectName().toStdString() + "=" + l->text().toStdString());
    }));
    // Sorted so that the comparison does not depend on the order in which child widgets are found.
    std::sort(vues.begin(), vues.end());
    EXPECT_EQ(vues, (std::vector<std::string>{"l_0=a", "l_1=b", "l_2=c", "l_3=d", "l_4=e"}));
    EXPECT_EQ(rangees(), 0u);

    // The same key each time, whatever was generated before it.
    const std::string cart = cleAttendue(w.ds, tree::Methode::CART, app::Format::Botanique, true);
    const std::string c45 = cleAttendue(w.ds, tree::Methode::C45, app::Format::Botanique, true);
    ASSERT_FALSE(cart.empty());
    // Alternating the two methods would reveal any state left by one generation and picked up by
    // the next.
    for (int fois = 0; fois < 5; ++fois) {
        cliquer(w.form, "Button6");
        EXPECT_EQ(w.form.TexteMemo2(), cart) << fois;
        cliquer(w.form, "Button3");
        EXPECT_EQ(w.form.TexteMemo2(), c45) << fois;
    }

    // A failed import, then the window goes on as new.
    importer(w, dossier.filePath(QStringLiteral("absent.csv")).toStdString());
    EXPECT_EQ(w.boites.messages.size(), 1u);
    importer(w, Iris);
    cliquer(w.form, "Button6");
    EXPECT_EQ(w.form.TexteMemo2(), cleAttendue(w.ds, tree::Methode::CART, app::Format::Botanique, true));
    // Still the single message of the failed import: the commands after it added none.
    EXPECT_EQ(w.boites.messages.size(), 1u);
    EXPECT_TRUE(w.boites.rapports.empty());
}

// The guide is looked for in the current directory first, then in the build directory. Both
// folders are temporary and only one contains a guide, so the two clicks must open two different
// paths.
TEST(TForm1, DocumentationDepuisLeDossierCourantSinonDepuisLaConstruction) {
    const QString construit = QStringLiteral(MORVANE_BINARY_DIR "/Documentation Morvane.pdf");
    ASSERT_TRUE(QFile::exists(construit)) << "the build makes the guide";
    QFile pdf(construit);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.read(5), QByteArray("%PDF-"));

    // The current directory belongs to the whole process. It is saved here and restored before the
    // results are checked, so the other tests run from where they expect.
    const QString ici = QDir::currentPath();
    QTemporaryDir avec, sans;
    ecrire(avec, "Documentation Morvane.pdf", "%PDF-");
    Fenetre w;
    QDir::setCurrent(avec.path());
    cliquer(w.form, "Button8");
    QDir::setCurrent(sans.path());
    cliquer(w.form, "Button8");
    QDir::setCurrent(ici);
    EXPECT_EQ(w.boites.documents,
              (std::vector<std::string>{avec.filePath(QStringLiteral("Documentation Morvane.pdf")).toStdString(),
                                        construit.toStdString()}));
    EXPECT_TRUE(w.boites.messages.empty() && w.boites.rapports.empty());
}

// The dataset is declared outside the window and outlives it, which allows a look at it after the
// window is destroyed. Destroying the window must empty every listed part of the table it was
// given.
TEST(TForm1, DestructionLibereLeJeuDeDonnees) {
    dataset::Dataset ds;
    BoitesFactices boites;
    auto form = std::make_unique<TForm1>(ds, boites, text::RegionalPour("fr_FR.UTF-8"));
    boites.aOuvrir.push_back(Iris);
    form->Button1Click();
    ASSERT_EQ(ds.specimens.size(), 150u);
    form.reset();
    EXPECT_TRUE(ds.specimens.empty() && ds.mesures.empty() && ds.SpeciesList.empty() && ds.min_.empty() &&
                ds.max_.empty() && ds.csv.empty() && ds.CaracteresOK.empty() && ds.minecarts.empty());
}

// An object whose event handler fails, as a command would without its own guard.
struct Defaillant : QObject {
    bool event(QEvent* e) override {
        // Only the user event fails; others go to the base class, so the object otherwise behaves
        // as an ordinary one.
        if (e->type() == QEvent::User) throw ErreurHorsLimites();
        return QObject::event(e);
    }
};

QString etat(const Fenetre& w) { return controle<QLabel>(w.form, "StatusLabel")->text(); }

// Gives null until the report window has been opened for the first time. Later it returns the same
// window, hidden or not.
TFormRapport* fenetreRapport(const Fenetre& w) { return w.form.findChild<TFormRapport*>(QStringLiteral("FormRapport")); }

// After every generation the status line sums the key up; "Rapport de la clé" opens the
// report of that key, and follows the next one; Memo2 keeps the key text alone.
TEST(TForm1, RapportDeLaCleApresChaqueGeneration) {
    const std::string AucuneCle = app::MessageAucuneCle;
    QTemporaryDir dossier;
    Fenetre w;
    cliquer(w.form, "BoutonRapport");
    EXPECT_EQ(w.boites.messages, std::vector<std::string>{AucuneCle});
    // Without a key the button must not even create the report window.
    EXPECT_FALSE(fenetreRapport(w));

    importer(w, Iris);
    w.boites.oublier();
    cliquer(w.form, "BoutonRapport");
    EXPECT_EQ(w.boites.messages, std::vector<std::string>{AucuneCle}) << "an import is no key";
    w.boites.oublier();

    cliquer(w.form, "Button6");
    EXPECT_EQ(etat(w), QStringLiteral("Clé CART : 1 couplet, 2 espèces nommées sur 3 ; Iris versicolor absente de la "
                                      "clé (voir « Rapport de la clé »)"));
    ASSERT_TRUE(w.form.Cle());
    EXPECT_EQ(w.form.TexteMemo2(), app::TexteCle(*w.form.Cle(), app::Format::Botanique, ","));

    cliquer(w.form, "BoutonRapport");
    EXPECT_TRUE(w.boites.messages.empty());
    TFormRapport* f = fenetreRapport(w);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Rapport de la clé"));
    const auto* texte = controle<QPlainTextEdit>(*f, "TexteRapport");
    EXPECT_TRUE(texte->isReadOnly());
    // Recomputed from the key the window keeps, with the same regional settings, so the report is
    // compared in full without a stored copy of its text.
    const analyse::RapportCle cart = app::RapportDeCle(*w.form.Cle(), text::RegionalPour("fr_FR.UTF-8"));
    EXPECT_EQ(texte->toPlainText().toStdString(), analyse::TexteRapport(cart, ","));

    // The leaves: lead, named species, specimens, then one column per species.
    auto* table = controle<QTableWidget>(*f, "TableFeuilles");
    // One couplet has two leads, hence two rows. Six columns are the three fixed ones plus one per
    // iris species.
    ASSERT_EQ(table->rowCount(), 2);
    ASSERT_EQ(table->columnCount(), 6);
    EXPECT_EQ(table->horizontalHeaderItem(4)->text(), QStringLiteral("Iris versicolor"));
    const auto ligne = [&](int r) {
        QStringList l;
        for (int c = 0; c < table->columnCount(); ++c) l << table->item(r, c)->text();
        return l.join(QLatin1Char('|'));
    };
    EXPECT_EQ(ligne(0), QStringLiteral("1|Iris setosa|50|50|0|0"));
    // The second lead takes 100 specimens, 50 each of versicolor and virginica, and can name only
    // one of them. This is why the status line counts 2 species out of 3 and gives Iris versicolor
    // as absent.
    EXPECT_EQ(ligne(1), QStringLiteral("1'|Iris virginica|100|0|50|50"));
    EXPECT_FALSE(table->item(0, 2)->flags() & Qt::ItemIsEditable);
    table->sortByColumn(2, Qt::DescendingOrder);  // by specimens, as numbers
    // Sorted downwards as numbers, 100 comes before 50 and lead 1' is on top. Sorted as text, "50"
    // would come before "100" and the order would not change.
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("1'"));

    // The next generation, other options: the line and the open window follow it.
    controle<QCheckBox>(w.form, "CheckBox1")->setChecked(false);
    cliquer(w.form, "Button3");
    EXPECT_EQ(etat(w), QStringLiteral("Clé C4.5 : 16 couplets, 3 espèces nommées sur 3 ; 1 spécimen mené à une autre "
                                      "espèce (voir « Rapport de la clé »)"));
    // Each couplet splits one lead into two, so 16 couplets end in 17 leaves. The table was not
    // reopened: the window already on screen follows the new key.
    EXPECT_EQ(table->rowCount(), 17);
    // Leads sort as the key lists them: 9 before 10.
    table->sortByColumn(0, Qt::AscendingOrder);
    QStringList branches;
    for (int r = 0; r < table->rowCount(); ++r) branches << table->item(r, 0)->text();
    EXPECT_EQ(branches.indexOf(QStringLiteral("9")) + 1, branches.indexOf(QStringLiteral("10")));
    EXPECT_TRUE(texte->toPlainText().startsWith(QStringLiteral("Clé C4.5 : 16 couplets")));

    // An empty key says why on the status line; an import hides the report of the old table.
    std::string vide = "genre;espece;c0;c1;c2\n";
    // Each species lacks one character: a has no c0, b no c1, c no c2, so none is left that all
    // species have. Four rounds of three rows give 12 specimens, enough to get past the minimum
    // and reach this cause for an empty key.
    for (int i = 0; i < 4; ++i) vide += "G;a;;1;1\nG;b;1;;1\nG;c;1;1;\n";
    importer(w, ecrire(dossier, "vide.csv", vide).toStdString());
    // The import hides the report window without destroying it, so the pointers to it and its
    // contents stay valid for the checks below.
    EXPECT_FALSE(f->isVisible());
    cliquer(w.form, "Button6");
    EXPECT_EQ(etat(w), QStringLiteral("Clé CART vide. Aucun caractère utilisable : chaque caractère manque pour au "
                                      "moins une espèce (voir « Rapport de la clé »)"));
    EXPECT_EQ(memo2(w), QString());
    cliquer(w.form, "BoutonRapport");
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(texte->toPlainText().startsWith(QStringLiteral("Aucun caractère utilisable : chaque caractère manque "
                                                               "pour au moins une espèce (c0 : G a ; c1 : G b ; c2 : G c)\n")));
}

// Qt delivers events through the application object's notify(), so an exception leaving a handler
// can be caught there. The error must arrive as a report, and sendEvent() must return normally to
// the test.
TEST(Application, UneErreurEchappeeEstRapporteeEtLaBouclePoursuit) {
    // Relies on the test program having created its application object as this class, since the
    // cast is not checked.
    auto* application = static_cast<Application*>(QCoreApplication::instance());
    BoitesFactices boites;
    application->setBoites(&boites);
    Defaillant objet;
    QEvent evenement(QEvent::User);
    QCoreApplication::sendEvent(&objet, &evenement);
    // The fake lives only in this test while the application goes on, so the link is cut before
    // the fake is destroyed.
    application->setBoites(nullptr);
    EXPECT_EQ(boites.rapports, std::vector<std::string>{"Argument hors limites."});
}

}  // namespace
}  // namespace morvane::ui
