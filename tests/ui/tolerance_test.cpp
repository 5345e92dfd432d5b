// The tolerance selector of the main window, what each of its items builds, and the charts
// of the automatic choice in the report window.
#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QScatterSeries>
#include <QTabWidget>
#include <QValueAxis>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "analyse/choix_tolerance.h"
#include "analyse/rapport.h"
#include "app/generation.h"
#include "app/rapport_cle.h"
#include "app/selecteur_tolerance.h"
#include "commun/erreurs.h"
#include "ui/fenetre_de_test.h"
#include "ui/rapport_cle.h"

namespace morvane::ui {
namespace {

// Compares what the window shows for a tolerance with what the app and analysis layers give for
// the same options and table. The item index ties it together: position i in the selector, in the
// label list below and, for the fixed items, in the table of tolerances tried, with the automatic
// choice last. The window tests pick an item, click a generation button, then read the key text,
// the status line and, for the charts, the report window opened from that key. Other options stay
// at their defaults on both sides, or the texts could differ.
const std::string Iris = MORVANE_SOURCE_DIR "/examples/iris.csv";
// The order counts: tests use a position in this list as a selector index and as the label
// expected in the status line.
const QStringList Items{"0 % (clé exacte)", "1 %", "2,5 %", "5 %", "10 %", "15 %", "20 %", "25 %", "Automatique"};

QComboBox* selecteurTolerance(const Fenetre& w) { return controle<QComboBox>(w.form, "ComboTolerance"); }
QString etat(const Fenetre& w) { return controle<QLabel>(w.form, "StatusLabel")->text(); }

// The key text that the app layer gives for these options over the window's table.
std::string cleAttendue(const Fenetre& w, tree::Methode methode, double tolerance, bool automatique = false) {
    // Options left unset keep their defaults, so this matches the window only while its other
    // controls do too.
    app::OptionsGeneration o;
    o.regles.methode = methode;
    o.regles.tolerance = tolerance;
    o.toleranceAutomatique = automatique;
    return *app::Generer(w.ds, o, ",").texte;
}

// MORVANE_CAPTURES names a folder that gets screenshots of the windows.
void capturer(QWidget& fenetre, const char* nom) {
    const QString dossier = qEnvironmentVariable("MORVANE_CAPTURES");
    // Unset or empty, the variable makes this do nothing, so an ordinary run writes no picture.
    if (dossier.isEmpty()) return;
    QDir().mkpath(dossier);
    fenetre.grab().save(QDir(dossier).filePath(QString::fromLatin1(nom) + QStringLiteral(".png")));
}

TEST(SelecteurTolerance, ItemsEtOptions) {
    std::vector<std::string> attendus;
    for (const QString& i : Items) attendus.push_back(i.toStdString());
    EXPECT_EQ(app::ItemsTolerance(","), attendus);
    EXPECT_EQ(app::ItemsTolerance(".")[2], "2.5 %");
    // The bound is inclusive: the automatic item is the last valid one.
    for (int item = 0; item <= app::ItemToleranceAutomatique; ++item) {
        SCOPED_TRACE(item);
        app::OptionsGeneration o;
        o.regles.tolerance = 0.3;  // whatever it was, the item replaces it
        app::AppliquerItemTolerance(o, item);
        const bool automatique = item == app::ItemToleranceAutomatique;
        EXPECT_EQ(o.toleranceAutomatique, automatique);
        // Item 4 gives 0.10, for instance. The automatic item has no entry in the table, so the
        // index is read for fixed items alone.
        EXPECT_EQ(o.regles.tolerance, automatique ? 0 : analyse::TolerancesEssayees[item]);
    }
    app::OptionsGeneration o;
    // One below the first item and one past the last, the two nearest values that must be refused.
    EXPECT_THROW(app::AppliquerItemTolerance(o, -1), ErreurHorsLimites);
    EXPECT_THROW(app::AppliquerItemTolerance(o, app::ItemToleranceAutomatique + 1), ErreurHorsLimites);
}

TEST(TForm1, SelecteurDeTolerance) {
    Fenetre w;
    const auto* s = selecteurTolerance(w);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->parentWidget(), &w.form) << "a direct child, locked with the others during a generation";
    QStringList items;
    for (int i = 0; i < s->count(); ++i) items << s->itemText(i);
    EXPECT_EQ(items, Items);
    EXPECT_EQ(s->currentIndex(), 0);
    EXPECT_FALSE(s->isEditable());
    const auto* l = controle<QLabel>(w.form, "LabelTolerance");
    ASSERT_TRUE(l);
    EXPECT_EQ(l->text(), QStringLiteral("Tolérance des spécimens exceptionnels"));
    EXPECT_EQ(l->buddy(), s);

    // Both lie inside the window at its default size, clear of every other control.
    for (const QWidget* nouveau : {static_cast<const QWidget*>(s), static_cast<const QWidget*>(l)}) {
        SCOPED_TRACE(nouveau->objectName().toStdString());
        EXPECT_TRUE(w.form.rect().contains(nouveau->geometry()));
        // Direct children share the form's coordinates, so their rectangles can be compared as
        // they are.
        for (const QWidget* c : w.form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // A child that is a window of its own has its geometry in screen coordinates, so it is
            // left out.
            if (c == nouveau || c->isWindow()) continue;
            EXPECT_FALSE(c->geometry().intersects(nouveau->geometry())) << c->objectName().toStdString();
        }
        EXPECT_GE(nouveau->width(), nouveau->sizeHint().width()) << "its text shows whole";
    }
}

// Each fixed item builds the key of its tolerance, with either method; the status line names it.
TEST(TForm1, GenererAvecLaToleranceChoisie) {
    Fenetre w;
    importer(w, Iris);
    // The expected status line is a prefix: the short ones check the method alone. The exact item
    // comes last, so it also shows that the tolerances before it leave nothing behind.
    const struct {
        const char* bouton;
        tree::Methode methode;
        int item;
        double tolerance;
        const char* etat;  // the status line begins so
    } cas[] = {
        {"Button6", tree::Methode::CART, 4, 0.10,
         "Clé CART : 2 couplets, 3 espèces nommées sur 3 ; tolérance 10 %, 6 spécimens exceptionnels"},
        {"Button6", tree::Methode::CART, 2, 0.025, "Clé CART : "},
        {"Button6", tree::Methode::CART, 7, 0.25, "Clé CART : "},
        {"Button3", tree::Methode::C45, 4, 0.10, "Clé C4.5 : "},
        {"Button6", tree::Methode::CART, 0, 0, "Clé CART : 1 couplet, 2 espèces nommées sur 3 ; Iris versicolor absente"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.bouton) + " " + Items[c.item].toStdString());
        selecteurTolerance(w)->setCurrentIndex(c.item);
        cliquer(w.form, c.bouton);
        EXPECT_EQ(w.form.TexteMemo2(), cleAttendue(w, c.methode, c.tolerance));
        ASSERT_TRUE(w.form.Cle());
        // Compared exactly, not within a margin: the value is expected to arrive unchanged.
        EXPECT_EQ(w.form.Cle()->options.regles.tolerance, c.tolerance);
        EXPECT_FALSE(w.form.Cle()->options.toleranceAutomatique);
        EXPECT_TRUE(w.form.Cle()->essais.empty());
        EXPECT_TRUE(etat(w).startsWith(QString::fromUtf8(c.etat))) << etat(w).toStdString();
        const QString nommee = QStringLiteral("tolérance ") + Items[c.item];
        // Two booleans compared: the tolerance has to be named for 2,5 %, say, and left out for
        // the exact key.
        EXPECT_EQ(etat(w).contains(nommee), c.tolerance > 0) << etat(w).toStdString();
    }
    // The tolerance changes the iris key, so the texts above tell the items apart.
    EXPECT_NE(cleAttendue(w, tree::Methode::CART, 0.10), cleAttendue(w, tree::Methode::CART, 0));
    EXPECT_TRUE(w.boites.messages.empty() && w.boites.rapports.empty());
}

// The exact key is the one that the window built before it had a selector, byte for byte.
TEST(TForm1, ToleranceNulleCommeAvant) {
    Fenetre w;
    importer(w, Iris);
    cliquer(w.form, "Button6");
    // Neither method nor tolerance is set, so the app layer's own defaults are compared with the
    // window's.
    app::OptionsGeneration defaut;
    EXPECT_EQ(w.form.TexteMemo2(), *app::Generer(w.ds, defaut, ",").texte);
    EXPECT_EQ(etat(w), QStringLiteral("Clé CART : 1 couplet, 2 espèces nommées sur 3 ; Iris versicolor absente de la "
                                      "clé (voir « Rapport de la clé »)"));
    cliquer(w.form, "BoutonRapport");
    auto* f = w.form.findChild<TFormRapport*>(QStringLiteral("FormRapport"));
    ASSERT_TRUE(f);
    auto* onglets = controle<QTabWidget>(*f, "Onglets");
    EXPECT_FALSE(onglets->isTabVisible(onglets->indexOf(controle(*f, "OngletTolerance"))));
    EXPECT_FALSE(controle(*f, "GraphiqueExactitude")->isVisible());
    // The charts are there all the same, only without series.
    for (const char* nom : {"GraphiqueExactitude", "GraphiqueCouplets"})
        EXPECT_TRUE(controle<QChartView>(*f, nom)->chart()->series().isEmpty()) << nom;
}

std::vector<const QLineSeries*> lignes(const QChart& graphique) {
    std::vector<const QLineSeries*> l;
    // type() is tested before the static_cast, and the chart's order is kept, since the caller
    // takes position i as gap factor i.
    for (const QAbstractSeries* s : graphique.series())
        if (s->type() == QAbstractSeries::SeriesTypeLine) l.push_back(static_cast<const QLineSeries*>(s));
    return l;
}

// Null unless there is exactly one axis in that direction and it is a value axis; the caller
// asserts on that before reading it.
const QValueAxis* axe(const QChart& graphique, Qt::Orientation sens) {
    const QList<QAbstractAxis*> axes = graphique.axes(sens);
    return axes.size() == 1 ? qobject_cast<const QValueAxis*>(axes.front()) : nullptr;
}

// "Automatique" keeps every pair tried with the key; the report draws them, one line per
// gap factor, and marks the pair chosen.
TEST(TForm1, ToleranceAutomatiqueEtSesGraphiques) {
    Fenetre w;
    importer(w, Iris);
    selecteurTolerance(w)->setCurrentIndex(app::ItemToleranceAutomatique);
    cliquer(w.form, "Button6");
    ASSERT_TRUE(w.form.Cle());
    // Refers to the key held by the window: not to be read after the second generation below,
    // which replaces it.
    const app::CleGeneree& cle = *w.form.Cle();
    EXPECT_TRUE(cle.options.toleranceAutomatique);
    // The full grid: with the 8 tolerances and 4 factors checked below, 32 pairs.
    EXPECT_EQ(cle.essais.size(), std::size(analyse::TolerancesEssayees) * std::size(analyse::FacteursEssayes));
    EXPECT_EQ(w.form.TexteMemo2(), cleAttendue(w, tree::Methode::CART, 0, true));
    const analyse::EssaiTolerance& choisi = cle.essais.at(cle.essaiChoisi);
    EXPECT_TRUE(etat(w).contains(QStringLiteral("tolérance ") +
                                 QString::fromStdString(analyse::TexteTolerance(choisi.tolerance, ","))))
        << etat(w).toStdString();

    cliquer(w.form, "BoutonRapport");
    auto* f = w.form.findChild<TFormRapport*>(QStringLiteral("FormRapport"));
    ASSERT_TRUE(f);
    // The text holds the table of the trials, as the report prints it.
    const analyse::RapportCle rapport = app::RapportDeCle(cle, text::RegionalPour("fr_FR.UTF-8"));
    const QString texte = controle<QPlainTextEdit>(*f, "TexteRapport")->toPlainText();
    EXPECT_EQ(texte.toStdString(), analyse::TexteRapport(rapport, ","));
    EXPECT_TRUE(texte.contains(QString::fromStdString(analyse::TexteEssais(cle.essais, cle.essaiChoisi, ","))));

    auto* onglets = controle<QTabWidget>(*f, "Onglets");
    QWidget* onglet = controle(*f, "OngletTolerance");
    ASSERT_TRUE(onglets->isTabVisible(onglets->indexOf(onglet)));
    EXPECT_EQ(onglets->tabText(onglets->indexOf(onglet)), QStringLiteral("Choix de la tolérance"));
    // A page behind another tab counts as not visible, so this comes before the isVisible()
    // checks.
    onglets->setCurrentWidget(onglet);
    EXPECT_EQ(onglet->findChildren<QChartView*>().size(), 2);

    // `y` turns a trial into the height plotted: an accuracy of 0.95 becomes 95. Lambdas without
    // captures convert to the plain function pointer.
    const struct {
        const char* vue;
        const char* titreY;
        double (*y)(const analyse::EssaiTolerance&);
    } graphiques[] = {
        {"GraphiqueExactitude", "Exactitude (%)", [](const analyse::EssaiTolerance& e) { return 100 * e.exactitude(); }},
        {"GraphiqueCouplets", "Couplets",
         [](const analyse::EssaiTolerance& e) { return static_cast<double>(e.couplets); }},
    };
    // In the order of the factors tried: line i is checked against both this label and factor i.
    const QStringList facteurs{"1", "0,5", "0,25", "0"};
    for (const auto& g : graphiques) {
        SCOPED_TRACE(g.vue);
        auto* vue = controle<QChartView>(*f, g.vue);
        ASSERT_TRUE(vue);
        EXPECT_TRUE(vue->isVisible());
        const QChart& graphique = *vue->chart();
        EXPECT_TRUE(graphique.localizeNumbers());
        EXPECT_EQ(graphique.locale().decimalPoint(), QStringLiteral(","));
        ASSERT_TRUE(axe(graphique, Qt::Horizontal) && axe(graphique, Qt::Vertical));
        EXPECT_EQ(axe(graphique, Qt::Horizontal)->titleText(), QStringLiteral("Tolérance (%)"));
        EXPECT_EQ(axe(graphique, Qt::Vertical)->titleText(), QString::fromUtf8(g.titreY));

        const std::vector<const QLineSeries*> l = lignes(graphique);
        ASSERT_EQ(l.size(), 4u);
        for (std::size_t i = 0; i < l.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(l[i]->name(), QStringLiteral("Facteur des écarts ") + facteurs[static_cast<int>(i)]);
            ASSERT_EQ(l[i]->count(), 8);
            for (int p = 0; p < l[i]->count(); ++p) {
                const double tolerance = analyse::TolerancesEssayees[p];
                // Exact equality works as long as the trials hold the very values of these tables.
                const auto essai = std::find_if(cle.essais.begin(), cle.essais.end(), [&](const auto& e) {
                    return e.tolerance == tolerance && e.facteurEcarts == analyse::FacteursEssayes[i];
                });
                ASSERT_NE(essai, cle.essais.end());
                // Percent on the axis: 0.025 is drawn at 2.5.
                EXPECT_DOUBLE_EQ(l[i]->at(p).x(), 100 * tolerance);
                EXPECT_DOUBLE_EQ(l[i]->at(p).y(), g.y(*essai));
                // A point outside the axis range would not be seen in the chart.
                EXPECT_TRUE(axe(graphique, Qt::Vertical)->min() <= l[i]->at(p).y() &&
                            l[i]->at(p).y() <= axe(graphique, Qt::Vertical)->max());
            }
        }
        // The chosen pair, alone in its own series.
        const QScatterSeries* point = nullptr;
        // Found by type, as the lines share the same chart.
        for (const QAbstractSeries* s : graphique.series())
            if (s->type() == QAbstractSeries::SeriesTypeScatter) point = static_cast<const QScatterSeries*>(s);
        ASSERT_TRUE(point);
        ASSERT_EQ(point->count(), 1);
        EXPECT_DOUBLE_EQ(point->at(0).x(), 100 * choisi.tolerance);
        EXPECT_DOUBLE_EQ(point->at(0).y(), g.y(choisi));
    }
    // Needed for the pictures; the checks above ran without the main window being shown by the
    // test.
    w.form.show();
    f->resize(900, 600);
    capturer(w.form, "fenetre_tolerance");
    capturer(*f, "rapport_tolerance");

    // A fixed tolerance next: the open report drops its charts and their tab.
    selecteurTolerance(w)->setCurrentIndex(0);
    // The report window is still open here, and the same widgets are read again once the
    // generation has refreshed them.
    cliquer(w.form, "Button6");
    EXPECT_FALSE(onglets->isTabVisible(onglets->indexOf(onglet)));
    for (const char* nom : {"GraphiqueExactitude", "GraphiqueCouplets"})
        EXPECT_TRUE(controle<QChartView>(*f, nom)->chart()->series().isEmpty()) << nom;
    EXPECT_TRUE(w.boites.messages.empty() && w.boites.rapports.empty());
}

}  // namespace
}  // namespace morvane::ui
