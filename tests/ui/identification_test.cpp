// The dialog "Identifier un spécimen" driven as a user drives it, on the iris key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "app/cle_generee.h"
#include "ui/fenetre_de_test.h"
#include "ui/identification.h"

namespace morvane::ui {
namespace {

// Walks the identification dialog down the iris key, finding its controls by object name and
// comparing the French text they show. A helper imports the table and generates the key, since the
// dialog works on the key that the window holds. The long test is one continuous walk: its checks
// depend on the path built by the clicks and values before them, so a step added or removed shifts
// what follows. Labels, buttons and plain text areas are read through one function, which tries
// the types in that order.
QString texte(const QWidget& f, const char* nom) {
    if (auto* l = qobject_cast<QLabel*>(controle(f, nom))) return l->text();
    if (auto* b = qobject_cast<QPushButton*>(controle(f, nom))) return b->text();
    return controle<QPlainTextEdit>(f, nom)->toPlainText();
}

// Replaces what the field holds, then submits it with the Return key or with the button, so that
// both routes get exercised.
void saisir(const QWidget& f, const char* valeur, bool parEntree = false) {
    auto* champ = controle<QLineEdit>(f, "ValeurEdit");
    champ->setText(QString::fromUtf8(valeur));
    if (parEntree) {
        // sendEvent() delivers at once and takes no ownership, so the event can live on the stack
        // and the dialog has handled it on return.
        QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(champ, &entree);
    } else {
        cliquer(f, "AppliquerValeur");
    }
}

// The iris key of CART with species not kept together: couplet 1 has an equivalent
// character, couplet 2 none.
void generer(Fenetre& w) {
    importer(w, MORVANE_SOURCE_DIR "/examples/iris.csv");
    // Unchecked before the click, so that the key generated has the couplets the tests below spell
    // out.
    controle<QCheckBox>(w.form, "CheckBox1")->setChecked(false);
    cliquer(w.form, "Button6");
    ASSERT_TRUE(w.form.Cle());
}

TEST(DialogueIdentification, AvantToutArbrePasDeCle) {
    Fenetre w;
    cliquer(w.form, "BoutonIdentifier");
    // The wording is spelt out here and taken from the constant below, so the two checks tie the
    // constant to this text.
    EXPECT_EQ(w.boites.messages, std::vector<std::string>{"Aucune clé : générez d'abord un arbre CART ou C4.5."});
    // An import drops the key: again no key until the next generation.
    generer(w);
    // Without this the list could still hold the first message, and the comparison with a single
    // one would fail.
    w.boites.oublier();
    importer(w, MORVANE_SOURCE_DIR "/examples/iris.csv");
    cliquer(w.form, "BoutonIdentifier");
    EXPECT_EQ(w.boites.messages, std::vector<std::string>{app::MessageAucuneCle});
}

TEST(DialogueIdentification, LeBoutonOuvreLeDialogueSurLaCle) {
    Fenetre w;
    generer(w);
    QString couplet;
    // Queued before the click, because the click does not return while the modal dialog is open;
    // the timer fires in the dialog's own event loop. With no dialog open, `couplet` stays empty
    // and the check fails.
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<DialogueIdentification*>(QApplication::activeModalWidget())) {
            couplet = texte(*d, "CoupletLabel");
            cliquer(*d, "Fermer");
        }
    });
    cliquer(w.form, "BoutonIdentifier");
    EXPECT_EQ(couplet, QStringLiteral("Couplet 1 : Longueur du pétale (cm)"));
    EXPECT_TRUE(w.boites.rapports.empty());
}

TEST(DialogueIdentification, CoupletParCouplet) {
    Fenetre w;
    generer(w);
    // Built directly and shown without blocking, so the test can go on step by step in plain
    // sequence.
    DialogueIdentification d(w.form.Cle(), w.boites, ",");
    d.show();

    // Couplet 1, as the key shows it.
    EXPECT_EQ(texte(d, "CheminLabel"), QStringLiteral("Chemin : \u2014"));
    EXPECT_EQ(texte(d, "CoupletLabel"), QStringLiteral("Couplet 1 : Longueur du pétale (cm)"));
    EXPECT_EQ(texte(d, "BrancheGauche"), QStringLiteral("1: Longueur du pétale (cm) dans [1 ; 1,9] \u2192 Iris setosa"));
    EXPECT_EQ(texte(d, "BrancheDroite"), QStringLiteral("1': Longueur du pétale (cm) dans [3 ; 6,9] \u2192 2"));
    EXPECT_EQ(texte(d, "EquivalentsGauche"),
              QStringLiteral("Caractères équivalents : Largeur du pétale (cm) dans [0,1, 0,6]"));
    EXPECT_EQ(texte(d, "EquivalentsDroite"),
              QStringLiteral("Caractères équivalents : Largeur du pétale (cm) dans [1, 2,5]"));
    EXPECT_EQ(texte(d, "ValeurLabel"), QStringLiteral("Valeur mesurée de Longueur du pétale (cm) :"));
    EXPECT_FALSE(controle(d, "Retour")->isEnabled());
    EXPECT_FALSE(controle(d, "FicheFeuille")->isVisible());

    // A lead picked.
    cliquer(d, "BrancheDroite");
    EXPECT_EQ(texte(d, "CheminLabel"), QStringLiteral("Chemin : 1'"));
    EXPECT_EQ(texte(d, "CoupletLabel"), QStringLiteral("Couplet 2 : Largeur du pétale (cm)"));
    EXPECT_EQ(texte(d, "EquivalentsGauche"), QStringLiteral("Aucun caractère équivalent"));

    // No equivalent here: the dialog says so and stays at the couplet.
    cliquer(d, "NonObservable");
    EXPECT_EQ(texte(d, "MessageLabel"),
              QStringLiteral("Aucun caractère équivalent à ce couplet : choisissez un renvoi ou revenez en arrière."));
    EXPECT_FALSE(controle(d, "EquivalentCombo")->isVisible());

    // Values typed with the user's decimal comma; a point is not one.
    saisir(d, "1.75");
    EXPECT_EQ(texte(d, "MessageLabel"), QStringLiteral("'1.75' n'est pas une valeur en virgule flottante correcte"));
    EXPECT_EQ(texte(d, "CheminLabel"), QStringLiteral("Chemin : 1'"));
    // 1,75 lies in neither interval, yet the walk goes on to lead 2'. The message names couplet 2,
    // the one just left, while the label already shows couplet 14.
    saisir(d, "1,75", true);
    EXPECT_EQ(texte(d, "MessageLabel"), QStringLiteral("Couplet 2 : valeur entre les deux intervalles"));
    EXPECT_EQ(texte(d, "CheminLabel"), QStringLiteral("Chemin : 1' \u2192 2'"));
    EXPECT_EQ(texte(d, "CoupletLabel"), QStringLiteral("Couplet 14 : Largeur du pétale (cm)"));

    // Back twice, to couplet 1.
    cliquer(d, "Retour");
    EXPECT_EQ(texte(d, "CoupletLabel"), QStringLiteral("Couplet 2 : Largeur du pétale (cm)"));
    // Going back also clears the message about the gap.
    EXPECT_EQ(texte(d, "MessageLabel"), QString());
    cliquer(d, "Retour");
    EXPECT_EQ(texte(d, "CheminLabel"), QStringLiteral("Chemin : \u2014"));

    // The petal length not observable: its equivalent, the petal width, decides.
    cliquer(d, "NonObservable");
    auto* equivalent = controle<QComboBox>(d, "EquivalentCombo");
    EXPECT_TRUE(equivalent->isVisible());
    ASSERT_EQ(equivalent->count(), 1);
    EXPECT_EQ(equivalent->itemText(0), QStringLiteral("Largeur du pétale (cm)"));
    // 0,3 falls in the left interval of the petal width, 0,1 to 0,6, so lead 1 is taken; the sheet
    // then notes the value under the width and not under the length.
    saisir(d, "0,3");
    EXPECT_EQ(texte(d, "CheminLabel"), QStringLiteral("Chemin : 1"));
    EXPECT_FALSE(controle(d, "Couplet")->isVisible());
    EXPECT_TRUE(controle(d, "FicheFeuille")->isVisible());
    EXPECT_EQ(texte(d, "FicheFeuille"), QStringLiteral("Espèce : Iris setosa\n"
                                                       "Spécimens de la table arrivés à cette feuille : 50 (Iris setosa : 50)\n\n"
                                                       "Intervalles observés chez Iris setosa :\n"
                                                       "Longueur du sépale (cm) : [4,3 ; 5,8]\n"
                                                       "Largeur du sépale (cm) : [2,3 ; 4,4]\n"
                                                       "Longueur du pétale (cm) : [1 ; 1,9]\n"
                                                       "Largeur du pétale (cm) : [0,1 ; 0,6], saisi 0,3\n"));

    // Another way down: a value in the gap of couplet 1, then leads, to a leaf whose
    // species never showed that value.
    cliquer(d, "Retour");
    // Retour led from the sheet back to couplet 1, where 2,5 falls between 1,9 and 3. The path
    // below shows that it goes to the right, as 1'.
    saisir(d, "2,5");
    EXPECT_EQ(texte(d, "MessageLabel"), QStringLiteral("Couplet 1 : valeur entre les deux intervalles"));
    for (int i = 0; i < 3; ++i) cliquer(d, "BrancheGauche");
    EXPECT_EQ(texte(d, "CheminLabel"), QStringLiteral("Chemin : 1' \u2192 2 \u2192 3 \u2192 4"));
    // 2,5 was typed at couplet 1 and is set against the species' own interval, 3 to 5,1, hence the
    // remark.
    EXPECT_TRUE(texte(d, "FicheFeuille").contains(QStringLiteral(
        "Longueur du pétale (cm) : [3 ; 5,1], saisi 2,5 \u2014 hors de l'intervalle\n")));
    EXPECT_TRUE(texte(d, "FicheFeuille").startsWith(QStringLiteral("Espèce : Iris versicolor\n")));
    EXPECT_TRUE(w.boites.rapports.empty());
}

}  // namespace
}  // namespace morvane::ui
