// The program's window on the screen the offscreen platform was given (one screen per run,
// see CMakeLists.txt): at its default size where it fits, maximised and scrolled where it
// does not, every control reachable either way. MORVANE_CAPTURES names a folder that gets
// screenshots.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <string>

#include "ui/boites_factices.h"
#include "ui/fenetre_principale.h"
#include "ui/form1.h"

namespace morvane::ui {
namespace {

struct Ecran {
    const char* nom;
    QSize pixels;  // the screen's own pixels
    double echelle;
    bool tient;  // the window opens at its default size
};

constexpr Ecran Ecrans[] = {
    {"1366x768", {1366, 768}, 1.0, false},
    {"1920x1080-150", {1920, 1080}, 1.5, false},
    {"2560x1440", {2560, 1440}, 1.0, true},
};

const Ecran* ecranCourant() {
    const QScreen* ecran = QGuiApplication::primaryScreen();
    const QSize pixels(std::lround(ecran->geometry().width() * ecran->devicePixelRatio()),
                       std::lround(ecran->geometry().height() * ecran->devicePixelRatio()));
    for (const Ecran& e : Ecrans)
        if (e.pixels == pixels && std::abs(e.echelle - ecran->devicePixelRatio()) < 0.01) return &e;
    return nullptr;
}

void capturer(QWidget& fenetre, const std::string& nom) {
    const QString dossier = qEnvironmentVariable("MORVANE_CAPTURES");
    if (dossier.isEmpty()) return;
    QDir().mkpath(dossier);
    fenetre.grab().save(QDir(dossier).filePath(QString::fromStdString(nom) + QStringLiteral(".png")));
}

// Scrolls as little as shows [debut, debut + taille), or its beginning when the view is smaller.
void defiler(QScrollBar* barre, int debut, int taille, int vue) {
    const int montre = std::min(taille, vue);
    if (debut < barre->value())
        barre->setValue(debut);
    else if (debut + montre > barre->value() + vue)
        barre->setValue(debut + montre - vue);
}

// Every control of the window can be scrolled into full view.
void toutAtteignable(FenetrePrincipale& fenetre) {
    const QWidget* vue = fenetre.viewport();
    int vus = 0;
    for (QWidget* c : fenetre.Form1().findChildren<QWidget*>()) {
        if (c->isWindow() || !c->isVisibleTo(&fenetre.Form1()) || c->objectName().isEmpty()) continue;
        if (!qobject_cast<QAbstractButton*>(c) && !qobject_cast<QComboBox*>(c) && !qobject_cast<QLabel*>(c) &&
            !qobject_cast<QPlainTextEdit*>(c))
            continue;
        const QRect place(c->mapTo(&fenetre.Form1(), QPoint(0, 0)), c->size());
        defiler(fenetre.horizontalScrollBar(), place.x(), place.width(), vue->width());
        defiler(fenetre.verticalScrollBar(), place.y(), place.height(), vue->height());
        // Whole, or as much of it as the view can hold (the status line is wider than a laptop).
        const QRect vu = QRect(c->mapTo(vue, QPoint(0, 0)), c->size()) & vue->rect();
        EXPECT_EQ(vu.size(), c->size().boundedTo(vue->size())) << c->objectName().toStdString() << " out of reach";
        ++vus;
    }
    EXPECT_GE(vus, 20);
    fenetre.horizontalScrollBar()->setValue(0);
    fenetre.verticalScrollBar()->setValue(0);
}

TEST(Ecran, ChaqueControleAtteignable) {
    const Ecran* ecran = ecranCourant();
    ASSERT_TRUE(ecran) << "a screen of the table: run with QT_QPA_PLATFORM=offscreen:configfile=tests/ui/ecrans/…";
    const QRect disponible = QGuiApplication::primaryScreen()->availableGeometry();

    dataset::Dataset ds;
    BoitesFactices boites;
    FenetrePrincipale fenetre(ds, boites, text::RegionalPour("fr_FR.UTF-8"));
    fenetre.Montrer();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    QTest::qWait(50);  // the scroll bars show once the loop has run
    fenetre.Form1().OuvrirFichierCSV(MORVANE_SOURCE_DIR "/examples/iris.csv");
    fenetre.Form1().findChild<QPushButton*>(QStringLiteral("Button6"))->click();
    EXPECT_EQ(fenetre.windowTitle(), QStringLiteral("Morvane — iris.csv"));

    EXPECT_TRUE(disponible.contains(fenetre.frameGeometry())) << "the window lies on the screen";
    if (ecran->tient) {
        EXPECT_FALSE(fenetre.isMaximized());
        EXPECT_EQ(fenetre.size(), TForm1::TailleParDefaut);
        EXPECT_EQ(fenetre.Form1().geometry(), QRect(QPoint(0, 0), TForm1::TailleParDefaut));
        // Centred as far as a frame whose size is known only once shown lets it be.
        EXPECT_LE((fenetre.frameGeometry().center() - disponible.center()).manhattanLength(), 8) << "centred";
        EXPECT_FALSE(fenetre.horizontalScrollBar()->isVisible() || fenetre.verticalScrollBar()->isVisible());
    } else {
        EXPECT_TRUE(fenetre.isMaximized());
        EXPECT_TRUE(fenetre.horizontalScrollBar()->isVisible() || fenetre.verticalScrollBar()->isVisible());
    }
    capturer(fenetre, std::string("ecran-") + ecran->nom);
    toutAtteignable(fenetre);

    // Made as large as the screen allows, the key takes the room and nothing is lost.
    fenetre.showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fenetre.isMaximized(); }));
    QTest::qWait(50);
    const auto* memo2 = fenetre.Form1().findChild<QPlainTextEdit*>(QStringLiteral("Memo2"));
    const QSize vue = fenetre.viewport()->size();
    if (ecran->tient) {
        EXPECT_EQ(fenetre.Form1().size(), vue);
        EXPECT_EQ(memo2->geometry(), QRect(664, 8, vue.width() - 1453 + 774, vue.height() - 779 + 481));
    } else {
        EXPECT_EQ(memo2->size(), QSize(774, 481)) << "no room to grow";
    }
    toutAtteignable(fenetre);
    capturer(fenetre, std::string("ecran-") + ecran->nom + "-agrandie");
}

}  // namespace
}  // namespace morvane::ui
