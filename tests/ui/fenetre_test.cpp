// The main window as a desktop user meets it: a window that grows, a file given or dropped,
// the title, the keyboard (shortcuts, find bar, tab order) and where the dialogs start.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QUrl>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/generation.h"
#include "ui/barre_recherche.h"
#include "ui/boites_factices.h"
#include "ui/disposition.h"
#include "ui/documentation.h"
#include "ui/fenetre_de_test.h"
#include "ui/form1.h"
#include "ui/ligne_de_commande.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace morvane::ui {
namespace {

const std::string Iris = MORVANE_SOURCE_DIR "/examples/iris.csv";
const QRect Memo2ParDefaut(664, 8, 774, 481);

// The window on the (offscreen) screen and active, as the keyboard needs it.
void montrer(Fenetre& w) {
    w.form.show();
    w.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &w.form; }));
}

std::string cle(const dataset::Dataset& ds, tree::Methode methode) {
    app::OptionsGeneration o;
    o.regles.methode = methode;
    return *app::Generer(ds, o, ",").texte;
}

TEST(PlaceAgrandie, LaCleGrandiEtCeQuiEstDessousLaSuit) {
    const struct {
        const char* controle;
        QRect parDefaut;
        QSize agrandissement;
        QRect attendue;
    } cas[] = {
        {"Memo2", Memo2ParDefaut, {600, 300}, {664, 8, 1374, 781}},
        {"Button7, under the key", {736, 548, 201, 49}, {600, 300}, {736, 848, 201, 49}},
        {"Button5", {1200, 560, 169, 25}, {600, 300}, {1200, 860, 169, 25}},
        {"a button of the second row", {1289, 620, 80, 25}, {0, 120}, {1289, 740, 80, 25}},
        {"find bar, as wide as the key", {664, 660, 774, 25}, {600, 300}, {664, 960, 1374, 25}},
        {"status line, reaching the key's right edge", {40, 752, 1398, 19}, {600, 300}, {40, 1052, 1998, 19}},
        {"GroupBox1, beside the key", {40, 440, 577, 209}, {600, 300}, {40, 440, 577, 209}},
        {"Button1", {467, 31, 169, 49}, {600, 300}, {467, 31, 169, 49}},
        {"top on the key's last row", {700, 488, 50, 20}, {600, 300}, {700, 488, 50, 20}},
        {"top just below the key", {700, 489, 50, 20}, {600, 300}, {700, 789, 50, 20}},
        {"wider only", {1200, 560, 169, 25}, {600, 0}, {1200, 560, 169, 25}},
        {"smaller than the default: nothing moves", {1200, 560, 169, 25}, {-100, -50}, {1200, 560, 169, 25}},
        {"smaller, the key", Memo2ParDefaut, {-100, -50}, Memo2ParDefaut},
    };
    for (const auto& c : cas) EXPECT_EQ(PlaceAgrandie(c.parDefaut, Memo2ParDefaut, c.agrandissement), c.attendue) << c.controle;
}

// The window's own controls (a group box's move with it).
std::map<QString, QRect> places(const TForm1& f) {
    std::map<QString, QRect> p;
    for (const QWidget* c : f.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!c->isWindow()) p[c->objectName()] = c->geometry();
    return p;
}

TEST(TForm1, LaFenetreGrandieLaCleEnProfite) {
    Fenetre w;
    const std::map<QString, QRect> avant = places(w.form);
    montrer(w);
    EXPECT_EQ(places(w.form), avant) << "shown at its default size, nothing moves";

    w.form.resize(2000, 1100);
    const QSize plus(2000 - 1453, 1100 - 779);
    EXPECT_EQ(controle(w.form, "Memo2")->geometry(), QRect(664, 8, 774 + plus.width(), 481 + plus.height()));
    const std::map<QString, QRect> apres = places(w.form);
    for (const auto& [nom, place] : avant) {
        SCOPED_TRACE(nom.toStdString());
        if (nom == QStringLiteral("Memo2")) continue;
        if (place.top() < 489) {
            EXPECT_EQ(apres.at(nom), place) << "beside or above the key, it keeps its place";
        } else {
            EXPECT_EQ(apres.at(nom).topLeft(), place.topLeft() + QPoint(0, plus.height())) << "it follows the key";
        }
    }
    for (const char* nom : {"BarreRecherche", "StatusLabel"})
        EXPECT_EQ(apres.at(QString::fromLatin1(nom)).right(), 1437 + plus.width()) << nom;

    // The window's own controls neither overlap nor leave the window.
    const QList<QWidget*> enfants = w.form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* a : enfants) {
        if (a->isWindow()) continue;
        EXPECT_TRUE(w.form.rect().contains(a->geometry())) << a->objectName().toStdString();
        for (const QWidget* b : enfants) {
            if (a == b || b->isWindow()) continue;
            EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                << a->objectName().toStdString() << " / " << b->objectName().toStdString();
        }
    }

    w.form.resize(TForm1::TailleParDefaut);
    EXPECT_EQ(places(w.form), avant) << "back to the default size, back to the default places";
}

TEST(TForm1, SeptLignesDeMemo1ToutesVisibles) {
    // The fonts that stand in for Tahoma have taller lines (DejaVu Sans: 7 × 12.8 > 89 px).
    Fenetre w;
    auto* memo = controle<QPlainTextEdit>(w.form, "Memo1");
    std::vector<QFont> polices = {w.form.font()};
    for (int pixels : {11, 13}) {
        QFont dejaVu(QStringLiteral("DejaVu Sans"));
        dejaVu.setPixelSize(pixels);
        polices.push_back(dejaVu);
    }
    for (const QFont& police : polices) {
        SCOPED_TRACE(police.toString().toStdString());
        memo->setFont(police);
        const QTextDocument* document = memo->document();
        ASSERT_EQ(document->blockCount(), 7);
        qreal haut = 0;  // of the seventh line
        for (QTextBlock ligne = document->begin(); ligne != document->lastBlock(); ligne = ligne.next())
            haut += document->documentLayout()->blockBoundingRect(ligne).height();
        document->documentLayout()->blockBoundingRect(document->lastBlock());  // laid out
        const QTextLayout* derniere = document->lastBlock().layout();
        ASSERT_EQ(derniere->lineCount(), 1) << "one line each, never wrapped";
        EXPECT_LE(haut + derniere->lineAt(0).height(), memo->height()) << "the seventh line shows whole";
    }
    memo->setFont(w.form.font());
    for (QTextBlock ligne = memo->document()->begin(); ligne.isValid(); ligne = ligne.next())
        EXPECT_LE(memo->document()->documentLayout()->blockBoundingRect(ligne).width(), memo->width())
            << ligne.text().toStdString();
}

// Where Tab and Shift+Tab take the focus, from the given control.
std::vector<QString> tabulations(Fenetre& w, const char* depart, Qt::Key touche, int fois) {
    controle(w.form, depart)->setFocus(Qt::OtherFocusReason);
    std::vector<QString> vus;
    for (int i = 0; i < fois; ++i) {
        QTest::keyClick(QApplication::focusWidget(), touche);
        vus.push_back(QApplication::focusWidget()->objectName());
    }
    return vus;
}

TEST(TForm1, TabulationSurLeFormatCoche) {
    Fenetre w;
    montrer(w);
    using V = std::vector<QString>;
    // The tolerance selector is the stop after the group.
    EXPECT_EQ(tabulations(w, "CheckBox2", Qt::Key_Tab, 2), (V{"RadioGroup1_1", "ComboTolerance"}));
    EXPECT_EQ(tabulations(w, "ComboTolerance", Qt::Key_Backtab, 2), (V{"RadioGroup1_1", "CheckBox2"}));
    EXPECT_EQ(tabulations(w, "ComboTolerance", Qt::Key_Tab, 1), (V{"Button7"}));

    controle<QRadioButton>(w.form, "RadioGroup1_0")->setChecked(true);
    EXPECT_EQ(tabulations(w, "CheckBox2", Qt::Key_Tab, 2), (V{"RadioGroup1_0", "ComboTolerance"}));
    EXPECT_EQ(tabulations(w, "ComboTolerance", Qt::Key_Backtab, 2), (V{"RadioGroup1_0", "CheckBox2"}));

    // Within the group the arrow keys choose.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_TRUE(controle<QRadioButton>(w.form, "RadioGroup1_1")->isChecked());
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("RadioGroup1_1"));
}

TEST(TForm1, TitreEtDossierDuDernierFichier) {
    QTemporaryDir dossier;
    const QString autre = dossier.filePath(QStringLiteral("été"));
    ASSERT_TRUE(QDir().mkpath(autre));
    const std::string court = (autre + QStringLiteral("/court.csv")).toStdString();
    std::ofstream(court, std::ios::binary) << "genre;espece;a;b;c\r\nA;a;1;2;3\r\nB;b\r\n";

    Fenetre w;
    EXPECT_EQ(w.form.windowTitle(), QStringLiteral("Morvane"));
    w.boites.aOuvrir.push_back(Iris);
    controle<QPushButton>(w.form, "Button1")->click();
    EXPECT_EQ(w.form.windowTitle(), QStringLiteral("Morvane — iris.csv"));

    controle<QPushButton>(w.form, "Button5")->click();  // cancelled
    w.boites.aOuvrir.push_back(court);
    controle<QPushButton>(w.form, "Button1")->click();
    EXPECT_EQ(w.form.windowTitle(), QStringLiteral("Morvane")) << "the table failed: no file is loaded";
    controle<QPushButton>(w.form, "Button1")->click();
    controle<QPushButton>(w.form, "Button5")->click();

    const std::string exemples = MORVANE_SOURCE_DIR "/examples";
    EXPECT_EQ(w.boites.dossiersOuvrir, (std::vector<std::string>{"", exemples, autre.toStdString()}));
    EXPECT_EQ(w.boites.dossiersEnregistrer, (std::vector<std::string>{exemples, autre.toStdString()}));
}

void glisserDeposer(QWidget* cible, QMimeData* donnees) {
    const QPoint ici = cible->rect().center();
    QDragEnterEvent entree(ici, Qt::CopyAction, donnees, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cible, &entree);
    QDropEvent depot(ici, Qt::CopyAction, donnees, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cible, &depot);
}

TEST(TForm1, UnFichierDeposeSOuvre) {
    QTemporaryDir dossier;
    const QString copie = dossier.filePath(QStringLiteral("iris copie.csv"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(Iris), copie));
    for (const char* cible : {"Form1", "Memo2", "Memo1"}) {
        SCOPED_TRACE(cible);
        Fenetre w;
        auto* memo2 = controle<QPlainTextEdit>(w.form, "Memo2");
        memo2->setPlainText(QStringLiteral("clé"));
        QWidget* zone = w.form.objectName() == QLatin1String(cible)
                            ? static_cast<QWidget*>(&w.form)
                            : controle<QPlainTextEdit>(w.form, cible)->viewport();

        QMimeData deux;
        deux.setUrls({QUrl::fromLocalFile(copie), QUrl::fromLocalFile(QString::fromStdString(Iris))});
        glisserDeposer(zone, &deux);
        EXPECT_TRUE(w.ds.specimens.empty()) << "two files: which one? none";

        QMimeData un;
        un.setUrls({QUrl::fromLocalFile(copie)});
        glisserDeposer(zone, &un);
        EXPECT_EQ(w.ds.specimens.size(), 150u);
        EXPECT_EQ(controle<QComboBox>(w.form, "ComboBox2")->count(), 3);
        EXPECT_EQ(w.form.windowTitle(), QStringLiteral("Morvane — iris copie.csv"));
        EXPECT_EQ(memo2->toPlainText(), QStringLiteral("clé")) << "the file's name is not typed into the key";
        EXPECT_TRUE(w.boites.messages.empty() && w.boites.rapports.empty());
    }
}

TEST(FichierADemarrer, LeFichierDeLaLigneDeCommande) {
    EXPECT_EQ(FichierADemarrer({"morvane"}), std::nullopt);
    EXPECT_EQ(FichierADemarrer({"morvane", "examples/iris.csv"}), "examples/iris.csv");
    EXPECT_EQ(FichierADemarrer({"morvane", "--", "-données.csv"}), "-données.csv");
}

TEST(TForm1, OuvrirCommeLeBouton) {
    Fenetre parBouton, parNom;
    parBouton.boites.aOuvrir.push_back(Iris);
    controle<QPushButton>(parBouton.form, "Button1")->click();
    parNom.form.OuvrirFichierCSV(*FichierADemarrer({"morvane", QString::fromStdString(Iris)}));
    EXPECT_EQ(parNom.ds.specimens.size(), parBouton.ds.specimens.size());
    EXPECT_EQ(parNom.ds.minecarts, parBouton.ds.minecarts);
    for (const char* nom : {"StatusLabel"})
        EXPECT_EQ(controle<QLabel>(parNom.form, nom)->text(), controle<QLabel>(parBouton.form, nom)->text());
    EXPECT_EQ(parNom.form.windowTitle(), parBouton.form.windowTitle());
}

// A key pressed where the focus is, as the keyboard does.
void touche(Qt::Key k, Qt::KeyboardModifiers modificateurs = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), k, modificateurs);
}

TEST(TForm1, Raccourcis) {
    Fenetre w;
    montrer(w);
    const struct {
        const char* bouton;
        const char* texte;
        const char* infobulle;
    } boutons[] = {
        {"Button1", "Ouvrir un fichier CSV", "Raccourci : Ctrl+O"},
        {"Button5", "Enregistrer la clé sous", "Raccourci : Ctrl+S"},
        {"Button6", "Générer arbre CART", "Raccourci : Ctrl+G"},
        {"Button3", "Générer arbre C4.5", "Raccourci : Ctrl+Maj+G"},
        {"Button8", "Documentation", "Raccourci : F1"},
    };
    for (const auto& b : boutons) {
        EXPECT_EQ(controle<QPushButton>(w.form, b.bouton)->text(), QString::fromUtf8(b.texte));
        EXPECT_EQ(controle<QPushButton>(w.form, b.bouton)->toolTip(), QString::fromUtf8(b.infobulle));
    }
    EXPECT_TRUE(controle<QLineEdit>(w.form, "ChampRecherche")->toolTip().endsWith(QStringLiteral("(Ctrl+F)")));

    // From wherever the focus is, the selectors' edit fields included.
    controle<QComboBox>(w.form, "ComboBox1")->setFocus();
    w.boites.aOuvrir.push_back(Iris);
    touche(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(w.ds.specimens.size(), 150u);
    touche(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(w.form.TexteMemo2(), cle(w.ds, tree::Methode::CART));
    touche(Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.form.TexteMemo2(), cle(w.ds, tree::Methode::C45));
    touche(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(w.boites.dossiersEnregistrer.size(), 1u);
    touche(Qt::Key_F1);
    EXPECT_EQ(w.boites.documents.size(), 1u);
    touche(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), controle(w.form, "ChampRecherche"));
    EXPECT_EQ(controle<QComboBox>(w.form, "ComboBox1")->currentText(), QStringLiteral("Longueur du sépale (cm)"));
}

// Typed text, one key per character (QTest spells out ASCII only).
void taper(QWidget* champ, const QString& texte) {
    for (const QChar c : texte) {
        QKeyEvent appui(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(champ, &appui);
    }
}

TEST(BarreRecherche, SuivantPrecedentEtLeTourDeLaCle) {
    Fenetre w;
    montrer(w);
    auto* memo2 = controle<QPlainTextEdit>(w.form, "Memo2");
    memo2->setPlainText(QStringLiteral("1: Pétale dans [1 ; 2] → 2\n1': pétale dans [3 ; 7]\n→ Iris setosa\n"));
    auto* champ = controle<QLineEdit>(w.form, "ChampRecherche");
    auto* etat = controle<QLabel>(w.form, "EtatRecherche");
    const auto selection = [&] {
        const QTextCursor c = memo2->textCursor();
        return std::pair(c.selectionStart(), c.selectedText());
    };

    touche(Qt::Key_F, Qt::ControlModifier);
    taper(champ, QStringLiteral("péta"));
    EXPECT_EQ(selection(), std::pair(3, QStringLiteral("Péta"))) << "found as it is typed, case ignored";
    taper(champ, QStringLiteral("le"));
    EXPECT_EQ(selection(), std::pair(3, QStringLiteral("Pétale"))) << "the match grows where it is";
    QTest::keyClick(champ, Qt::Key_Return);
    EXPECT_EQ(selection(), std::pair(31, QStringLiteral("pétale")));
    EXPECT_EQ(etat->text(), QString());
    QTest::keyClick(champ, Qt::Key_Return);
    EXPECT_EQ(selection(), std::pair(3, QStringLiteral("Pétale")));
    EXPECT_EQ(etat->text(), QStringLiteral("Reprise au début de la clé"));
    QTest::keyClick(champ, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(selection(), std::pair(31, QStringLiteral("pétale")));
    EXPECT_EQ(etat->text(), QStringLiteral("Reprise à la fin de la clé"));
    controle<QPushButton>(w.form, "BoutonPrecedent")->click();
    EXPECT_EQ(selection(), std::pair(3, QStringLiteral("Pétale")));
    touche(Qt::Key_F3);
    EXPECT_EQ(selection(), std::pair(31, QStringLiteral("pétale")));
    touche(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(selection(), std::pair(3, QStringLiteral("Pétale")));

    champ->setText(QStringLiteral("sépale"));
    controle<QPushButton>(w.form, "BoutonSuivant")->click();
    EXPECT_EQ(selection(), std::pair(3, QStringLiteral("Pétale"))) << "nothing found: the selection stays";
    EXPECT_EQ(etat->text(), QStringLiteral("Aucune occurrence"));

    QTest::keyClick(champ, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), memo2) << "Escape goes back to the key";
}

TEST(CheminDocumentation, DossierCourantPuisCopieInstalleePuisConstruction) {
    QTemporaryDir avec, prefixe, vide;
    const QString nom = QString::fromLatin1(NomDocumentation);
    std::ofstream((avec.filePath(nom)).toStdString()) << "%PDF-";
    ASSERT_TRUE(QDir(prefixe.path()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QDir(prefixe.path()).mkpath(QStringLiteral("share/morvane")));
    const QString installee = prefixe.filePath(QStringLiteral("share/morvane/") + nom);
    std::ofstream(installee.toStdString()) << "%PDF-";
    const QString programme = prefixe.filePath(QStringLiteral("bin"));
    const std::string construite = MORVANE_BINARY_DIR "/Documentation Morvane.pdf";

    EXPECT_EQ(CheminDocumentation(avec.path(), programme), avec.filePath(nom).toStdString());
    EXPECT_EQ(CheminDocumentation(vide.path(), programme), installee.toStdString());
    EXPECT_EQ(CheminDocumentation(vide.path(), vide.path()), construite);
}

}  // namespace
}  // namespace morvane::ui
