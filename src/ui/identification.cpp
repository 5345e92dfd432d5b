// The dialog "Identifier un spécimen": shows what the core decides, nothing more.
#include "ui/identification.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "commun/erreurs.h"
#include "text/nombre.h"
#include "ui/police.h"

namespace morvane::ui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The parent owns the new control and destroys it with itself, so no caller deletes what it gets
// here. The object name is read as Latin-1: keep it to plain ASCII.
template <class Controle>
Controle* creer(QWidget* parent, const char* nom) {
    auto* c = new Controle(parent);
    c->setObjectName(QString::fromLatin1(nom));
    return c;
}

// Unlike the object name, the caption is read as UTF-8, which the accents of "Caractère non
// observable" need.
QPushButton* bouton(QWidget* parent, const char* nom, const char* texte) {
    auto* b = creer<QPushButton>(parent, nom);
    b->setText(QString::fromUtf8(texte));
    // Enter belongs to the value field, never to a button of the dialog.
    b->setAutoDefault(false);
    return b;
}

// The separator goes before each item but the first: two items a and b give "Caractères
// équivalents : a ; b". An empty list gets its own sentence, so the label under a branch is not
// left blank.
QString TexteEquivalents(const std::vector<std::string>& equivalents) {
    if (equivalents.empty()) return QStringLiteral("Aucun caractère équivalent");
    QString t = QStringLiteral("Caractères équivalents : ");
    for (std::size_t i = 0; i < equivalents.size(); ++i) t += (i ? QStringLiteral(" ; ") : QString()) + Q(equivalents[i]);
    return t;
}

}  // namespace

// The key must not be null, since it is dereferenced while the members are initialised.
// m_identification is built from m_cle, not from the parameter, which has been moved from by then;
// this relies on m_cle being declared before m_identification in the class.
DialogueIdentification::DialogueIdentification(std::shared_ptr<const app::CleGeneree> cle, BoitesDeDialogue& boites,
                                               std::string separateur, QWidget* parent)
    : QDialog(parent),
      m_cle(std::move(cle)),
      m_boites(boites),
      m_separateur(std::move(separateur)),
      m_identification(app::PreparerIdentification(*m_cle)) {
    setObjectName(QStringLiteral("DialogueIdentification"));
    setWindowTitle(QStringLiteral("Morvane - Identifier un spécimen"));
    setFont(PoliceTahoma(11));
    setModal(true);
    resize(760, 520);

    auto* colonne = new QVBoxLayout(this);
    m_chemin = creer<QLabel>(this, "CheminLabel");
    m_chemin->setTextFormat(Qt::PlainText);
    colonne->addWidget(m_chemin);

    // Everything that asks a question sits in this one widget, so that Actualiser can swap it for
    // the leaf's sheet with a single setVisible.
    m_couplet = creer<QWidget>(this, "Couplet");
    auto* grille = new QGridLayout(m_couplet);
    grille->setContentsMargins(0, 0, 0, 0);
    m_titreCouplet = creer<QLabel>(m_couplet, "CoupletLabel");
    m_titreCouplet->setTextFormat(Qt::PlainText);
    // The branch captions stay empty until Actualiser writes those of the current couplet.
    m_brancheGauche = bouton(m_couplet, "BrancheGauche", "");
    m_brancheDroite = bouton(m_couplet, "BrancheDroite", "");
    m_equivalentsGauche = creer<QLabel>(m_couplet, "EquivalentsGauche");
    m_equivalentsDroite = creer<QLabel>(m_couplet, "EquivalentsDroite");
    for (QPushButton* b : {m_brancheGauche, m_brancheDroite}) b->setStyleSheet(QStringLiteral("text-align: left; padding: 4px"));
    for (QLabel* l : {m_equivalentsGauche, m_equivalentsDroite}) {
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setIndent(16);
    }
    m_libelleValeur = creer<QLabel>(m_couplet, "ValeurLabel");
    m_libelleValeur->setTextFormat(Qt::PlainText);
    m_equivalent = creer<QComboBox>(m_couplet, "EquivalentCombo");
    m_valeur = creer<QLineEdit>(m_couplet, "ValeurEdit");
    m_appliquer = bouton(m_couplet, "AppliquerValeur", "Appliquer la valeur");
    m_nonObservable = bouton(m_couplet, "NonObservable", "Caractère non observable");
    auto* saisie = new QHBoxLayout;
    saisie->addWidget(m_libelleValeur);
    saisie->addWidget(m_equivalent);
    saisie->addWidget(m_valeur, 1);
    saisie->addWidget(m_appliquer);
    grille->addWidget(m_titreCouplet, 0, 0);
    grille->addWidget(m_brancheGauche, 1, 0);
    grille->addWidget(m_equivalentsGauche, 2, 0);
    grille->addWidget(m_brancheDroite, 3, 0);
    grille->addWidget(m_equivalentsDroite, 4, 0);
    grille->addLayout(saisie, 5, 0);
    grille->addWidget(m_nonObservable, 6, 0, Qt::AlignLeft);
    colonne->addWidget(m_couplet);

    m_message = creer<QLabel>(this, "MessageLabel");
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    colonne->addWidget(m_message);

    m_fiche = creer<QPlainTextEdit>(this, "FicheFeuille");
    m_fiche->setReadOnly(true);
    colonne->addWidget(m_fiche, 1);

    auto* bas = new QHBoxLayout;
    m_retour = bouton(this, "Retour", "Retour");
    QPushButton* fermer = bouton(this, "Fermer", "Fermer");
    bas->addWidget(m_retour);
    bas->addStretch(1);
    bas->addWidget(fermer);
    colonne->addLayout(bas);

    // Takes any control and signal, so buttons and the value field share one wiring: the slot runs
    // inside Executer with the dialog's message boxes. The inner lambda takes no argument, which
    // drops the bool that clicked sends. With this as context object, the connection ends with the
    // dialog.
    const auto brancher = [this](auto* emetteur, auto signal, void (DialogueIdentification::*action)()) {
        connect(emetteur, signal, this, [this, action] { Executer(m_boites, [this, action] { (this->*action)(); }); });
    };
    brancher(m_brancheGauche, &QPushButton::clicked, &DialogueIdentification::ChoisirGauche);
    brancher(m_brancheDroite, &QPushButton::clicked, &DialogueIdentification::ChoisirDroite);
    brancher(m_appliquer, &QPushButton::clicked, &DialogueIdentification::AppliquerValeur);
    // Enter in the field does the same as "Appliquer la valeur".
    brancher(m_valeur, &QLineEdit::returnPressed, &DialogueIdentification::AppliquerValeur);
    brancher(m_nonObservable, &QPushButton::clicked, &DialogueIdentification::NonObservable);
    brancher(m_retour, &QPushButton::clicked, &DialogueIdentification::Retour);
    connect(fermer, &QPushButton::clicked, this, &QDialog::accept);

    // Must come last: it writes to controls created all through the constructor. The path is still
    // empty here.
    Actualiser();
}

// The two branch slots take no argument because the wiring expects a member function without
// parameters; the side is fixed here, false for left and true for right, as in the calls to
// TexteBranche.
void DialogueIdentification::ChoisirGauche() { Choisir(false); }

void DialogueIdentification::ChoisirDroite() { Choisir(true); }

// The answer is recorded in m_pas only; the display is then rebuilt from it.
void DialogueIdentification::Choisir(bool droite) {
    analyse::ChoisirBranche(m_identification.cle, m_pas, droite);
    m_message->clear();
    Actualiser();
}

// Answers the current couplet with a measurement: the text is parsed, the character it measures is
// picked, SaisirValeur takes both, and the display is rebuilt from m_pas.
void DialogueIdentification::AppliquerValeur() {
    const analyse::Position position = analyse::Ou(m_identification.cle, m_pas);
    // A negative index means that the path has left the couplets, so there is no question to
    // answer.
    if (position.couplet < 0) return;
    const std::string texte = m_valeur->text().toStdString();
    const std::optional<double> valeur = text::EssayerLireNombre(texte, m_separateur);
    // The exception is built only for its wording and is not thrown. The path and the typed text
    // stay as they are, so that the user can correct the entry.
    if (!valeur) {
        m_message->setText(Q(ErreurConversion(texte).what()));
        return;
    }
    const render::Couplet& k = m_identification.cle.couplets[static_cast<std::size_t>(position.couplet)];
    // The list's item data holds the character index that Actualiser stored with each name, so the
    // choice does not depend on the name shown.
    const std::int32_t caractere = m_parEquivalent ? m_equivalent->currentData().toInt() : k.caractere;
    const analyse::Decision d = analyse::SaisirValeur(m_identification.cle, m_pas, caractere, *valeur);
    const std::string drapeau = analyse::TexteDecision(d);
    // position was read before SaisirValeur, so the message names the couplet just answered, not
    // the next one. Indices start at 0 and the display at 1: index 4 reads "Couplet 5". An empty
    // text clears the former message.
    m_message->setText(drapeau.empty() ? QString()
                                       : QStringLiteral("Couplet %1 : %2").arg(position.couplet + 1).arg(Q(drapeau)));
    m_valeur->clear();
    m_parEquivalent = false;
    Actualiser();
}

// Leaves the path alone: it only switches the entry to an equivalent character, and the value is
// still to be typed and applied.
void DialogueIdentification::NonObservable() {
    const analyse::Position position = analyse::Ou(m_identification.cle, m_pas);
    if (position.couplet < 0) return;
    // Without equivalents the list would offer nothing to choose, so the mode is not switched on
    // and the message points to the other ways forward.
    if (m_identification.cle.couplets[static_cast<std::size_t>(position.couplet)].equivalents.empty()) {
        m_message->setText(
            QStringLiteral("Aucun caractère équivalent à ce couplet : choisissez un renvoi ou revenez en arrière."));
        return;
    }
    // Set before Actualiser, which reads it to show the list and to word the label.
    m_parEquivalent = true;
    m_message->setText(QStringLiteral("Choisissez le caractère équivalent mesuré et saisissez sa valeur."));
    Actualiser();
}

// Going back also returns the entry to the couplet's own character, and clears a message that
// spoke of the step undone.
void DialogueIdentification::Retour() {
    analyse::Retour(m_pas);
    m_parEquivalent = false;
    m_message->clear();
    Actualiser();
}

// Rebuilds the display from m_pas and m_parEquivalent, so call it after changing either. It leaves
// m_message and m_valeur untouched, which lets the slots set a message before calling it.
void DialogueIdentification::Actualiser() {
    const analyse::CleIdentification& cle = m_identification.cle;
    const analyse::Position position = analyse::Ou(cle, m_pas);
    m_chemin->setText(QStringLiteral("Chemin : ") +
                      (m_pas.chemin.empty() ? QStringLiteral("\u2014") : Q(analyse::TexteChemin(m_pas.chemin))));
    m_retour->setEnabled(!m_pas.chemin.empty());

    // Either the couplet or the sheet is visible, not both.
    const bool auCouplet = position.couplet >= 0;
    m_couplet->setVisible(auCouplet);
    m_fiche->setVisible(!auCouplet);
    if (!auCouplet) {
        // Outside a couplet there are two cases: a leaf, whose sheet is shown, or a branch that
        // leads to no species.
        m_fiche->setPlainText(position.feuille
                                  ? Q(analyse::TexteFiche(analyse::Fiche(cle, m_identification.specimensParFeuille, m_pas),
                                                          Mesures(), m_separateur))
                                  : QStringLiteral("Ce renvoi ne mène à aucune espèce."));
        return;
    }

    const std::int32_t n = position.couplet;
    const render::Couplet& k = cle.couplets[static_cast<std::size_t>(n)];
    // at() throws std::out_of_range if the key names a character that the table does not have.
    const std::string& nom = Mesures().at(static_cast<std::size_t>(k.caractere));
    // The name is substituted last, so a "%1" inside it would not be taken for a placeholder.
    m_titreCouplet->setText(QStringLiteral("Couplet %1 : %2").arg(n + 1).arg(Q(nom)));
    m_brancheGauche->setText(Q(analyse::TexteBranche(cle, Mesures(), n, false, m_separateur)));
    m_brancheDroite->setText(Q(analyse::TexteBranche(cle, Mesures(), n, true, m_separateur)));
    m_equivalentsGauche->setText(TexteEquivalents(analyse::TextesEquivalents(cle, Mesures(), n, false, m_separateur)));
    m_equivalentsDroite->setText(TexteEquivalents(analyse::TextesEquivalents(cle, Mesures(), n, true, m_separateur)));

    // Emptied first, or the former couplet's characters would pile up. Filling an empty list
    // selects its first item, so an equivalent is already chosen when the list appears.
    m_equivalent->clear();
    for (const render::CaractereEquivalent& e : k.equivalents)
        m_equivalent->addItem(Q(Mesures().at(static_cast<std::size_t>(e.caractere))), e.caractere);
    m_equivalent->setVisible(m_parEquivalent);
    // In equivalent mode the label names no character, because the list beside it does.
    m_libelleValeur->setText(m_parEquivalent ? QStringLiteral("Valeur mesurée de :")
                                             : QStringLiteral("Valeur mesurée de %1 :").arg(Q(nom)));
}

}  // namespace morvane::ui
