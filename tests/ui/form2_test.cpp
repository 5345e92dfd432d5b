// The thresholds dialog: its fixed contents, the rows built on showing and destroyed on
// closing, what "Enregistrer" stores and what "Annuler" and the keyboard leave alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>
#include <string>
#include <vector>

#include "dataset/dataset.h"
#include "ui/boites_factices.h"
#include "ui/form2.h"

namespace morvane::ui {
namespace {

// Drives a real TForm2 through its widgets and checks the dataset behind it. Gaps given to a
// Dialogue go into ds, become text in the edit boxes when the form is shown, and come back to
// ds.minecarts when Button1 is clicked. The constructor body fills ds after the form already
// exists, which works because rows are built on showing, not on construction. ds and boites are
// declared before form, so they are alive before it and outlive it. Widgets are looked up by
// object name, and boites collects what the form would report to the user.
struct Dialogue {
    dataset::Dataset ds;
    BoitesFactices boites;
    TForm2 form{ds, boites, ","};

    Dialogue(std::vector<std::string> mesures, std::vector<double> minecarts) {
        ds.mesures = std::move(mesures);
        ds.minecarts = std::move(minecarts);
    }
};

// Rows are found by name at any depth below the form; the result is null when row i has not been
// built, which several tests rely on.
QLabel* etiquette(const QWidget& f, int i) { return f.findChild<QLabel*>(QStringLiteral("l_%1").arg(i)); }
QLineEdit* saisie(const QWidget& f, int i) { return f.findChild<QLineEdit*>(QStringLiteral("e_%1").arg(i)); }
QPushButton* bouton(const QWidget& f, const char* nom) { return f.findChild<QPushButton*>(QString::fromLatin1(nom)); }

// Counts labels and edit boxes together, so one built row adds 2. The anchored pattern keeps out
// names such as Label2 or ScrollBox1.
int lignes(const QWidget& f) {
    return static_cast<int>(f.findChildren<QWidget*>(QRegularExpression(QStringLiteral("^[le]_\\d+$"))).size());
}

// Scrolls the rows until row i is in view, as the user would, and returns its edit box.
QLineEdit* saisieEnVue(const TForm2& f, int i) {
    auto* zone = f.findChild<QScrollArea*>(QStringLiteral("ScrollBox1"));
    // The edit box of row i starts at y = 50 + 75 * i; taking off half the viewport height brings
    // it near the middle. With a 600-pixel viewport, row 10 gives 800 - 300 = 500. For the first
    // rows the value is negative and the scroll bar clamps it to its minimum.
    zone->verticalScrollBar()->setValue(50 + 75 * i - zone->viewport()->height() / 2);
    return saisie(f, i);
}

// The edit boxes in the order Tab visits them, from Button1.
std::vector<QString> ordreDeTabulation(const TForm2& f) {
    std::vector<QString> ordre;
    QWidget* debut = bouton(f, "Button1");
    QWidget* w = debut;
    // Qt's focus chain is a ring, so the walk ends on returning to its start. The test comes last
    // because w equals debut on entry.
    do {
        // The chain also holds widgets that Tab skips, such as labels and containers; the focus
        // policy filters them out.
        if (w->focusPolicy() & Qt::TabFocus) ordre.push_back(w->objectName());
        w = w->nextInFocusChain();
    } while (w != debut);
    return ordre;
}

// sendEvent delivers synchronously, so the effects of the key are visible on return and the events
// can live on the stack.
void taper(QWidget* cible, Qt::Key touche, const QString& texte = {}) {
    QKeyEvent appui(QEvent::KeyPress, touche, Qt::NoModifier, texte);
    QKeyEvent relache(QEvent::KeyRelease, touche, Qt::NoModifier, texte);
    QApplication::sendEvent(cible, &appui);
    QApplication::sendEvent(cible, &relache);
}

TEST(TForm2, ContenuFixe) {
    Dialogue d({"a", "b", "c"}, {0.1, 0.1, 0.1});
    const TForm2& f = d.form;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Morvane - Choix des seuils"));
    EXPECT_EQ(f.size(), QSize(1306, 748));
    EXPECT_EQ(f.minimumSize(), f.maximumSize()) << "the dialog cannot be resized";
    const Qt::WindowFlags flags = f.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    for (Qt::WindowType bouton : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                  Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint})
        EXPECT_FALSE(flags.testFlag(bouton)) << bouton;
    EXPECT_EQ(f.font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(f.font().pixelSize(), 11);

    // A null texte marks an entry that is not a button; only entries with a text are cast to
    // QPushButton below.
    const struct {
        const char* nom;
        QRect geometrie;
        const char* texte;
    } controles[] = {
        {"Panel1", {0, 0, 1306, 73}, nullptr},
        {"Button1", {336, 16, 75, 25}, "Enregistrer"},
        {"Button2", {440, 16, 75, 25}, "Annuler"},
        {"ScrollBox1", {0, 73, 1306, 675}, nullptr},
    };
    for (const auto& c : controles) {
        const auto* w = f.findChild<QWidget*>(QString::fromLatin1(c.nom));
        ASSERT_TRUE(w) << c.nom;
        EXPECT_EQ(w->geometry(), c.geometrie) << c.nom;
        if (c.texte) {
            EXPECT_EQ(static_cast<const QPushButton*>(w)->text(), QString::fromUtf8(c.texte)) << c.nom;
        }
    }
    const auto* label2 = f.findChild<QLabel*>(QStringLiteral("Label2"));
    ASSERT_TRUE(label2);
    EXPECT_EQ(label2->text(), QStringLiteral("Choix des seuils"));
    // mapTo converts to dialog coordinates, so the expected point holds whatever the label's
    // direct parent is.
    EXPECT_EQ(label2->mapTo(&f, QPoint(0, 0)), QPoint(80, 24));
    for (const char* nom : {"Button1", "Button2"}) {
        // Qt turns autoDefault on for push buttons inside a QDialog, which would let Enter click
        // one of them. It has to be switched off explicitly.
        EXPECT_FALSE(bouton(f, nom)->autoDefault()) << nom;
        EXPECT_FALSE(bouton(f, nom)->isDefault()) << nom;
    }
    EXPECT_EQ(lignes(f), 0) << "no row before the dialog is shown";
}

TEST(TForm2, LignesConstruitesALAffichage) {
    // The third gap is small enough to be displayed with an exponent, and the accented name checks
    // that UTF-8 survives the trip to the label.
    Dialogue d({"Longueur du sépale", "b", "c"}, {0.1, 2.5, 0.00001});
    d.form.show();
    const auto* zone = d.form.findChild<QScrollArea*>(QStringLiteral("ScrollBox1"));
    const struct {
        const char* nom;
        const char* ecart;
    } attendu[] = {{"Longueur du sépale", "0,1"}, {"b", "2,5"}, {"c", "1E-5"}};
    for (int i = 0; i < 3; ++i) {
        const QLabel* l = etiquette(d.form, i);
        const QLineEdit* e = saisie(d.form, i);
        ASSERT_TRUE(l && e) << i;
        EXPECT_EQ(l->text(), QString::fromUtf8(attendu[i].nom));
        EXPECT_EQ(e->text(), QString::fromUtf8(attendu[i].ecart));
        // Rows are 75 pixels apart, with the edit box 25 below its label: row 2 has its label at y
        // = 175 and its box at y = 200.
        EXPECT_EQ(l->pos(), QPoint(50, 25 + 75 * i));
        EXPECT_EQ(e->pos(), QPoint(50, 50 + 75 * i));
        EXPECT_EQ(e->width(), 121);
        EXPECT_TRUE(l->isVisible() && e->isVisible());
        EXPECT_TRUE(zone->widget()->isAncestorOf(e)) << "rows live in the scroll area";
    }
    EXPECT_EQ(lignes(d.form), 6);

    // Tab order: the two buttons, then the edit boxes in character order.
    std::vector<QString> ordre;
    QWidget* w = bouton(d.form, "Button1");
    do {
        if (w->focusPolicy() & Qt::TabFocus) ordre.push_back(w->objectName());
        w = w->nextInFocusChain();
    } while (w != bouton(d.form, "Button1"));
    EXPECT_EQ(ordre, (std::vector<QString>{"Button1", "Button2", "e_0", "e_1", "e_2"}));
    d.form.Button2Click();
}

TEST(TForm2, BeaucoupDeCaracteresFontDefilerLaZone) {
    // The last of 30 edit boxes starts at 50 + 75 * 29 = 2225, well below the 675-pixel scroll
    // area.
    std::vector<std::string> noms(30, "x");
    Dialogue d(noms, std::vector<double>(30, 0.1));
    d.form.show();
    const auto* zone = d.form.findChild<QScrollArea*>(QStringLiteral("ScrollBox1"));
    EXPECT_GT(zone->verticalScrollBar()->maximum(), 0);
    ASSERT_TRUE(saisieEnVue(d.form, 29));
    EXPECT_TRUE(zone->widget()->rect().contains(saisie(d.form, 29)->geometry()));
    d.form.Button2Click();
}

// Many characters: rows are built as they come into view, each reachable by scrolling,
// and each one saved to its own character, whatever its place, built or not.
TEST(TForm2, MilliersDeCaracteres) {
    constexpr int n = 3000;
    std::vector<std::string> noms;
    std::vector<double> ecarts;
    for (int i = 0; i < n; ++i) {
        noms.push_back("Caractère " + std::to_string(i));
        // Every gap is different, so a value saved to the wrong character shows up. Halves also
        // survive the conversion to text and back exactly, unlike 1/3.
        ecarts.push_back(0.5 + i);
    }
    noms[2500] = std::string(300, 'W');  // wider than the view: the surface scrolls sideways
    Dialogue d(noms, ecarts);
    d.form.show();
    // 675 / 75 makes about 9 rows on one screen, each counting for two widgets.
    EXPECT_GT(lignes(d.form), 2 * 9) << "the first screen at least";
    EXPECT_LT(lignes(d.form), 2 * 100) << "not every row";
    const auto* zone = d.form.findChild<QScrollArea*>(QStringLiteral("ScrollBox1"));
    // For 3000 characters this is 50 + 224925 + 25 = 225000 pixels, required although few rows
    // exist yet.
    EXPECT_GE(zone->widget()->height(), 50 + 75 * (n - 1) + 25) << "the scroll bar spans every row from the start";
    EXPECT_GT(zone->horizontalScrollBar()->maximum(), 0);

    ASSERT_TRUE(saisieEnVue(d.form, n - 1));
    EXPECT_EQ(saisie(d.form, n - 1)->pos(), QPoint(50, 50 + 75 * (n - 1)));
    EXPECT_EQ(etiquette(d.form, n - 1)->text(), QStringLiteral("Caractère 2999"));
    EXPECT_EQ(etiquette(d.form, n - 1)->pos(), QPoint(50, 25 + 75 * (n - 1)));
    EXPECT_TRUE(zone->widget()->rect().contains(saisie(d.form, n - 1)->geometry()));
    ASSERT_TRUE(saisieEnVue(d.form, 2500));
    EXPECT_TRUE(zone->widget()->rect().contains(etiquette(d.form, 2500)->geometry()));
    // Row n - 1 was visited first, then 2500, and now 0 and 1234, so rows are built out of order
    // on purpose.
    for (int i : {0, 1234, n - 1}) saisieEnVue(d.form, i)->setText(QString::number(i) + QStringLiteral(",25"));
    // Text that is not a number must leave the former gap, so row 7 is expected to keep 7.5 in the
    // final loop.
    saisieEnVue(d.form, 7)->setText(QStringLiteral("pas un nombre"));
    EXPECT_FALSE(saisie(d.form, 2000)) << "never in view, never built";

    // Built out of order, the edit boxes still follow one another in character order.
    std::vector<QString> ordre = ordreDeTabulation(d.form);
    ASSERT_GE(ordre.size(), 3u);
    EXPECT_EQ(ordre[0], QStringLiteral("Button1"));
    EXPECT_EQ(ordre[1], QStringLiteral("Button2"));
    // Entry 2 is the first edit box, so comparing pairs starts at 3. mid(2) drops the "e_" and the
    // rest is compared as a number, since as strings "e_1234" would sort before "e_7".
    for (std::size_t k = 3; k < ordre.size(); ++k)
        EXPECT_LT(ordre[k - 1].mid(2).toInt(), ordre[k].mid(2).toInt()) << ordre[k - 1].toStdString();

    bouton(d.form, "Button1")->click();
    for (int i = 0; i < n; ++i) {
        // The three edited rows hold i + 0.25; the others, including those never built, must still
        // hold 0.5 + i.
        const double attendu = i == 0 || i == 1234 || i == n - 1 ? i + 0.25 : 0.5 + i;
        ASSERT_EQ(d.ds.minecarts[static_cast<std::size_t>(i)], attendu) << i;
    }
    EXPECT_EQ(lignes(d.form), 0);
}

// Tab from row to row walks every character in order, far past the first screen.
TEST(TForm2, TabulationParcourtToutesLesLignes) {
    constexpr int n = 60;
    Dialogue d(std::vector<std::string>(n, "x"), std::vector<double>(n, 0.1));
    d.form.show();
    // QApplication::focusWidget() reports a widget only in the active window, so the form has to
    // be activated before setFocus is checked.
    QApplication::setActiveWindow(&d.form);
    saisie(d.form, 0)->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), saisie(d.form, 0));
    for (int i = 1; i < n; ++i) {
        // The key goes to whichever widget has the focus now, so each step depends on the previous
        // one having reached its row.
        taper(QApplication::focusWidget(), Qt::Key_Tab, QStringLiteral("\t"));
        ASSERT_TRUE(QApplication::focusWidget());
        ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("e_%1").arg(i));
    }
    // From the last row Tab must wrap round to the first button.
    taper(QApplication::focusWidget(), Qt::Key_Tab, QStringLiteral("\t"));
    EXPECT_EQ(QApplication::focusWidget(), bouton(d.form, "Button1"));
    d.form.Button2Click();
}

TEST(TForm2, EnregistrerLitChaqueLigne) {
    // Comma and point are both accepted, as are surrounding spaces, and a separator alone reads as
    // 0. Empty text, inner spaces or both separators together keep the gap. The last entry is the
    // largest double rounded up to 15 digits, which pushes it past the range.
    const struct {
        const char* tape;
        double stocke;  // 7 stands for the former gap, kept
    } cas[] = {
        {"0.25", 0.25}, {"0,25", 0.25}, {"  1e-3 ", 0.001}, {",", 0},     {".", 0},
        {"-2,5", -2.5}, {"", 7},        {"abc", 7},         {"1 000", 7}, {"1.5,2", 7},
        {"1,7976931348623157E308", 1.7976931348623157e308},  {"1,79769313486232E308", 7},  // too large for a double
    };
    for (const auto& c : cas) {
        // A fresh dialog per case restores the 7, and the neighbours 0.1 and 2 show that a
        // rejected text does not disturb the other rows.
        Dialogue d({"a", "b", "c"}, {7, 0.1, 2});
        d.form.show();
        ASSERT_TRUE(saisie(d.form, 0));
        saisie(d.form, 0)->setText(QString::fromUtf8(c.tape));
        bouton(d.form, "Button1")->click();
        EXPECT_EQ(d.ds.minecarts, (std::vector<double>{c.stocke, 0.1, 2})) << c.tape;
        EXPECT_FALSE(d.form.isVisible());
        EXPECT_EQ(d.form.result(), QDialog::Accepted);
        EXPECT_EQ(lignes(d.form), 0) << "closing destroys the rows";
        // Rejected text is dropped silently: the dialog still closes as accepted and no box
        // appears.
        EXPECT_TRUE(d.boites.messages.empty() && d.boites.rapports.empty()) << c.tape;
    }
}

TEST(TForm2, EnregistrerSansChangementArrondiA15Chiffres) {
    Dialogue d({"a", "b", "c"}, {1.0 / 3, 0.1, 2});
    d.form.show();
    d.form.Button1Click();
    // Saving reads the displayed text back even for an untouched row, so 1/3 comes back with the
    // 15 digits that were shown.
    EXPECT_EQ(d.ds.minecarts[0], 0.333333333333333);
    // Confirms that the two doubles really differ, so the check above does prove the rounding.
    EXPECT_NE(d.ds.minecarts[0], 1.0 / 3);
}

TEST(TForm2, AnnulerNeStockeRien) {
    Dialogue d({"a", "b", "c"}, {1.0 / 3, 0.1, 2});
    d.form.show();
    for (int i = 0; i < 3; ++i) saisie(d.form, i)->setText(QStringLiteral("5"));
    bouton(d.form, "Button2")->click();
    // The exact comparison with 1/3 also shows that cancelling does not pass the gaps through
    // their text form, which would round them.
    EXPECT_EQ(d.ds.minecarts, (std::vector<double>{1.0 / 3, 0.1, 2}));
    EXPECT_FALSE(d.form.isVisible());
    EXPECT_EQ(d.form.result(), QDialog::Rejected);
    EXPECT_EQ(lignes(d.form), 0);
}

TEST(TForm2, DeuxAffichagesDeSuiteSansConflitDeNoms) {
    Dialogue d({"a", "b"}, {0.1, 0.2});
    for (int fois = 0; fois < 2; ++fois) {
        d.form.show();
        // Rows left over from the first showing would make two widgets share a name, and a lookup
        // by name could then return the stale one.
        for (const char* nom : {"l_0", "e_0", "l_1", "e_1"})
            EXPECT_EQ(d.form.findChildren<QWidget*>(QString::fromLatin1(nom)).size(), 1) << nom << " " << fois;
        // The second showing must read the 9 stored by the first save, not the gap the dialog was
        // created with.
        EXPECT_EQ(saisie(d.form, 1)->text(), fois == 0 ? QStringLiteral("0,2") : QStringLiteral("9"));
        saisie(d.form, 1)->setText(QStringLiteral("9"));
        d.form.Button1Click();
    }
    EXPECT_EQ(d.ds.minecarts, (std::vector<double>{0.1, 9}));
}

TEST(TForm2, EcartsManquantsArretentLesLignes) {
    // Three names but a single gap: row 0 is built, the missing second gap is reported once, and
    // building stops there.
    Dialogue d({"a", "b", "c"}, {0.5});
    d.form.show();
    EXPECT_EQ(d.boites.rapports, std::vector<std::string>{"Argument hors limites."});
    EXPECT_TRUE(d.form.isVisible()) << "the dialog stays open";
    ASSERT_TRUE(etiquette(d.form, 0) && saisie(d.form, 0));
    EXPECT_FALSE(saisie(d.form, 1));
    EXPECT_FALSE(saisie(d.form, 2));

    saisie(d.form, 0)->setText(QStringLiteral("0,75"));
    d.form.Button1Click();
    // Saving after the failure stores row 0 and leaves the vector at one element, without adding
    // gaps for the rows that are missing.
    EXPECT_EQ(d.ds.minecarts, std::vector<double>{0.75});
    EXPECT_EQ(lignes(d.form), 0);
}

TEST(TForm2, NiEntreeNiEchapNeFermentNiNEnregistrent) {
    Dialogue d({"a", "b", "c"}, {0.1, 0.1, 0.1});
    d.form.show();
    // The unsaved 3 makes an unwanted save visible, since ds would then no longer hold 0.1.
    saisie(d.form, 0)->setText(QStringLiteral("3"));
    // By default a QDialog rejects on Escape and clicks a default button on Enter, and keys a
    // child ignores travel up to it. Sending them to the form, an edit box and both buttons covers
    // these routes.
    for (QWidget* cible :
         {static_cast<QWidget*>(&d.form), static_cast<QWidget*>(saisie(d.form, 0)),
          static_cast<QWidget*>(bouton(d.form, "Button1")), static_cast<QWidget*>(bouton(d.form, "Button2"))}) {
        taper(cible, Qt::Key_Escape, QStringLiteral("\x1b"));
        taper(cible, Qt::Key_Return, QStringLiteral("\r"));
        taper(cible, Qt::Key_Enter, QStringLiteral("\r"));
        EXPECT_TRUE(d.form.isVisible()) << cible->objectName().toStdString();
    }
    EXPECT_EQ(d.ds.minecarts, (std::vector<double>{0.1, 0.1, 0.1}));
    d.form.Button2Click();
}

}  // namespace
}  // namespace morvane::ui
