// A generation that runs long: the band under the key, cancelling it, closing the window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "app/generation_fenetre.h"
#include "ui/fenetre_de_test.h"

namespace morvane::ui {
namespace {

using namespace std::chrono_literals;

// Runs the window's generation through a function that waits until the test frees it, so that the
// band can be looked at, cancelled or closed in mid-run. A test installs that function, arms a
// timer that polls for the cancel button, then clicks a generation button. The timer can fire only
// if the window handles events while the build runs on its other thread, and the checks after the
// click rely on the build having ended by then. The atomic flags carry state between the two
// threads.
const std::string Iris = MORVANE_SOURCE_DIR "/examples/iris.csv";

QString etat(const Fenetre& w) { return controle<QLabel>(w.form, "StatusLabel")->text(); }

// The window's own generation, held back until the test lets it go or the window stops it.
struct GenerationRetenue {
    std::atomic<bool> liberee = false;
    std::atomic<bool> lancee = false;
    std::atomic<bool> horsInterface = false;
    std::atomic<bool> progressionSuivie = false;  // the window gave the build a progress count
    // Taken at construction, so the object has to be built on the interface thread for the
    // comparison to mean anything.
    const std::thread::id interface = std::this_thread::get_id();

    // The function returned holds a pointer to this object: it must not run once the object is
    // gone.
    TForm1::FonctionGeneration Fonction() {
        return [this](const dataset::Dataset& ds, const app::OptionsGeneration& o, const text::Regional& r) {
            const std::stop_token& arret = o.construction.arret;
            horsInterface = std::this_thread::get_id() != interface;
            progressionSuivie = o.construction.progression != nullptr;
            lancee = true;
            // Never for ever: a window that shows no band fails the test rather than hanging it.
            const auto limite = std::chrono::steady_clock::now() + 20s;
            // Leaves on release, on a stop request or after 20 s. In all three cases the real
            // generation then gets the same options, stop token included, so a cancelled result
            // comes from the real code.
            while (!liberee && !arret.stop_requested() && std::chrono::steady_clock::now() < limite)
                std::this_thread::sleep_for(1ms);
            return app::GenererPourLaFenetre(ds, o, r);
        };
    }
};

// Calls `action` on the interface thread, while the generation runs, once the band shows.
void desQueLaBandeParait(const Fenetre& w, QTimer& sonde, std::function<void()> action) {
    QObject::connect(&sonde, &QTimer::timeout, [&w, &sonde, action] {
        // isVisible() is false while the window itself is hidden, which is why the tests call
        // show() before they click.
        if (!controle<QPushButton>(w.form, "BoutonAnnuler")->isVisible()) return;
        // Stopped first, so that the action runs once even when it handles events itself.
        sonde.stop();
        action();
    });
    sonde.start(5);
}

// Values copied in mid-run, for the band is hidden again by the time the test checks them.
struct Bande {
    bool visible = false;
    QRect annuler, label, barre;
    QString texteAnnuler, texteLabel;
    bool boutonsBloques = false;
};

Bande observer(const Fenetre& w) {
    Bande b;
    const auto* annuler = controle<QPushButton>(w.form, "BoutonAnnuler");
    b.visible = annuler->isVisible() && controle(w.form, "BarreGeneration")->isVisible();
    b.annuler = annuler->geometry();
    b.label = controle(w.form, "LabelGeneration")->geometry();
    b.barre = controle(w.form, "BarreGeneration")->geometry();
    b.texteAnnuler = annuler->text();
    b.texteLabel = controle<QLabel>(w.form, "LabelGeneration")->text();
    b.boutonsBloques = true;
    for (const char* nom : {"Button1", "Button3", "Button6", "Button7", "BoutonRapport", "BoutonIdentifier",
                             "ComboTolerance"})
        b.boutonsBloques = b.boutonsBloques && !controle(w.form, nom)->isEnabled();
    return b;
}

// The band as it shows while a generation that `bouton` starts is held back; the
// generation then goes through, and the window's own comes back.
Bande bandePendantUneGenerationLongue(Fenetre& w, const char* bouton, bool& horsInterface) {
    GenerationRetenue retenue;
    w.form.RemplacerGeneration(retenue.Fonction());
    QTimer sonde;
    // Stays at its defaults, with visible false, if the band does not show before the time limit.
    Bande pendant;
    desQueLaBandeParait(w, sonde, [&] {
        pendant = observer(w);
        retenue.liberee = true;
    });
    cliquer(w.form, bouton);
    // Must come before `retenue` goes out of scope, since the installed function points to it.
    w.form.RemplacerGeneration(app::GenererPourLaFenetre);
    // One flag for two facts: the build ran on another thread and was given a progress pointer.
    horsInterface = retenue.horsInterface && retenue.progressionSuivie;
    return pendant;
}

bool bandeCachee(const Fenetre& w) {
    for (const char* nom : {"BoutonAnnuler", "LabelGeneration", "BarreGeneration"})
        if (controle(w.form, nom)->isVisible()) return false;
    return true;
}

TEST(GenerationLongue, LaBandeSousLaCleAvecAnnulerPuisLaMemeCle) {
    Fenetre w;
    w.form.show();
    importer(w, Iris);
    cliquer(w.form, "Button3");  // C4.5 directly, the key to compare with
    const QString attendu = memo2(w);
    const QString resumeAttendu = etat(w);
    cliquer(w.form, "Button6");  // then CART, so that the held-back C4.5 changes the window

    bool horsInterface = false;
    const Bande pendant = bandePendantUneGenerationLongue(w, "Button3", horsInterface);
    EXPECT_TRUE(horsInterface) << "on another thread, its progress counted";
    EXPECT_TRUE(pendant.visible);
    EXPECT_EQ(pendant.texteAnnuler, QStringLiteral("Annuler"));
    EXPECT_EQ(pendant.texteLabel, QString::fromUtf8(app::TexteGenerationEnCours));
    EXPECT_TRUE(pendant.boutonsBloques) << "nothing else starts while the table is being read";
    // In the band y 700-730, right of the key's left edge, at the default size.
    for (const QRect& r : {pendant.annuler, pendant.label, pendant.barre}) {
        // bottom() and right() are inclusive: a button at 702 with height 25 ends at 702 + 25 - 1
        // = 726, inside the 730 limit.
        EXPECT_GE(r.top(), 700);
        EXPECT_LE(r.bottom(), 730);
        EXPECT_GE(r.left(), 664);
        EXPECT_LE(r.right(), 1438);
    }
    EXPECT_EQ(memo2(w), attendu);
    EXPECT_EQ(etat(w), resumeAttendu);
    ASSERT_TRUE(w.form.Cle());
    EXPECT_EQ(w.form.Cle()->options.regles.methode, tree::Methode::C45);
    EXPECT_TRUE(w.boites.messages.empty());
    EXPECT_TRUE(w.boites.rapports.empty());
    EXPECT_TRUE(bandeCachee(w));
    EXPECT_TRUE(controle(w.form, "Button6")->isEnabled());
}

TEST(GenerationLongue, AnnulerLaisseLaFenetreCommeAvantEtLeDit) {
    Fenetre w;
    w.form.show();
    importer(w, Iris);
    cliquer(w.form, "Button6");
    const QString avant = memo2(w);
    const auto cleAvant = w.form.Cle();
    ASSERT_TRUE(cleAvant);

    GenerationRetenue retenue;
    w.form.RemplacerGeneration(retenue.Fonction());
    QTimer sonde;
    QString labelApresClic;
    desQueLaBandeParait(w, sonde, [&] {
        // This click lands inside the click on Button3 below, which has not returned yet.
        cliquer(w.form, "BoutonAnnuler");
        labelApresClic = controle<QLabel>(w.form, "LabelGeneration")->text();
    });
    cliquer(w.form, "Button3");

    // Shows that the held function was really called, so the result is not that of a click that
    // started nothing.
    EXPECT_TRUE(retenue.lancee);
    EXPECT_EQ(labelApresClic, QString::fromUtf8(app::TexteAnnulationEnCours));
    EXPECT_EQ(memo2(w), avant);
    EXPECT_EQ(w.form.Cle(), cleAvant) << "the key kept is still the one shown";
    EXPECT_EQ(etat(w), QString::fromUtf8(app::MessageGenerationAnnulee));
    EXPECT_TRUE(w.boites.messages.empty());
    EXPECT_TRUE(w.boites.rapports.empty());
    EXPECT_TRUE(bandeCachee(w));
    EXPECT_TRUE(controle(w.form, "Button3")->isEnabled());

    // The next generation runs as ever.
    retenue.liberee = true;
    // The held function is still installed, but its loop now ends at once. A stop request left
    // over from the cancelled run would keep the CART key here.
    cliquer(w.form, "Button3");
    ASSERT_TRUE(w.form.Cle());
    EXPECT_EQ(w.form.Cle()->options.regles.methode, tree::Methode::C45);
}

TEST(GenerationLongue, LaBandeSuitLaCleQuandLaFenetreGrandit) {
    Fenetre w;
    w.form.show();
    w.form.resize(TForm1::TailleParDefaut + QSize(300, 120));
    importer(w, Iris);
    bool horsInterface = false;
    const Bande pendant = bandePendantUneGenerationLongue(w, "Button6", horsInterface);
    const QRect cle = controle(w.form, "Memo2")->geometry();
    // Growing by 300 x 120 moves the button down by 120, from 702 to 822, and leaves its left edge
    // and size alone.
    EXPECT_EQ(pendant.annuler, QRect(664, 702 + 120, 80, 25));
    EXPECT_EQ(pendant.barre.right(), cle.right()) << "the bar reaches the key's right edge, as at the default size";
    EXPECT_GT(pendant.annuler.top(), cle.bottom());
}

TEST(GenerationLongue, FermerLaFenetrePendantLaGenerationLAnnulePuisFerme) {
    Fenetre w;
    w.form.show();
    importer(w, Iris);
    GenerationRetenue retenue;
    w.form.RemplacerGeneration(retenue.Fonction());
    QTimer sonde;
    bool visibleApresDemande = false;
    desQueLaBandeParait(w, sonde, [&] {
        w.form.close();
        // Read straight after close(): still true when the window puts the closing off.
        visibleApresDemande = w.form.isVisible();
    });
    cliquer(w.form, "Button6");
    EXPECT_TRUE(visibleApresDemande) << "the window waits for the generation to stop";
    EXPECT_FALSE(w.form.Cle());
    EXPECT_EQ(etat(w), QString::fromUtf8(app::MessageGenerationAnnulee));
    // The closing comes later, through the event loop. At most 500 rounds of up to 10 ms, so a
    // window that stays open fails the check below instead of hanging the test.
    for (int i = 0; i < 500 && w.form.isVisible(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(w.form.isVisible());
}

}  // namespace
}  // namespace morvane::ui
