// The find bar: searches the key's text as the user edited it, case ignored.
#include "ui/barre_recherche.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocument>

namespace morvane::ui {

namespace {

// A search bar over a plain text editor, where the editor's own selection is both the match shown
// and the point from which the next search starts. Typing, buttons, shortcuts and the Enter key
// all lead to Chercher, which tries from the cursor, then once more from the far end of the
// document. The state label tells of a search that went round or found nothing.
QString avecRaccourci(const char* texte, const QKeySequence& raccourci) {
    return QString::fromUtf8(texte) + QStringLiteral(" (") + raccourci.toString(QKeySequence::NativeText) +
           QLatin1Char(')');
}

}  // namespace

BarreRecherche::BarreRecherche(QPlainTextEdit* texte, QWidget* parent)
    : QWidget(parent),
      m_texte(texte),
      m_champ(new QLineEdit(this)),
      m_precedent(new QPushButton(QStringLiteral("Précédent"), this)),
      m_suivant(new QPushButton(QStringLiteral("Suivant"), this)),
      m_etat(new QLabel(this)) {
    setObjectName(QStringLiteral("BarreRecherche"));
    auto* etiquette = new QLabel(QStringLiteral("Rechercher dans la clé :"), this);
    etiquette->setBuddy(m_champ);
    m_champ->setObjectName(QStringLiteral("ChampRecherche"));
    m_precedent->setObjectName(QStringLiteral("BoutonPrecedent"));
    m_suivant->setObjectName(QStringLiteral("BoutonSuivant"));
    m_etat->setObjectName(QStringLiteral("EtatRecherche"));
    m_etat->setTextFormat(Qt::PlainText);
    // Keeps room for the state even while it is empty.
    m_etat->setMinimumWidth(170);

    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->addWidget(etiquette);
    // The field alone has a stretch factor, so it takes the width left by the others.
    rangee->addWidget(m_champ, 1);
    rangee->addWidget(m_precedent);
    rangee->addWidget(m_suivant);
    rangee->addWidget(m_etat);

    const QKeySequence ouvrir(Qt::CTRL | Qt::Key_F), suivant(Qt::Key_F3), precedent(Qt::SHIFT | Qt::Key_F3);
    m_champ->setPlaceholderText(avecRaccourci("texte à trouver", ouvrir));
    m_champ->setToolTip(avecRaccourci("Rechercher dans la clé", ouvrir));
    m_suivant->setToolTip(avecRaccourci("Occurrence suivante", suivant));
    m_precedent->setToolTip(avecRaccourci("Occurrence précédente", precedent));
    // A QShortcut acts by default in the whole window of its parent, so these keys also work while
    // the focus is in the key's text.
    connect(new QShortcut(ouvrir, this), &QShortcut::activated, this, &BarreRecherche::Ouvrir);
    connect(new QShortcut(suivant, this), &QShortcut::activated, this, [this] { Chercher(true); });
    connect(new QShortcut(precedent, this), &QShortcut::activated, this, [this] { Chercher(false); });
    connect(m_suivant, &QPushButton::clicked, this, [this] { Chercher(true); });
    connect(m_precedent, &QPushButton::clicked, this, [this] { Chercher(false); });
    // Typing searches from where the current match begins, so the match grows with the text.
    connect(m_champ, &QLineEdit::textEdited, this, [this] {
        QTextCursor curseur = m_texte->textCursor();
        // Moving without KeepAnchor drops the selection. With "ab" selected at 10 to 12, typing
        // "c" restarts at 10 and can match "abc" there; from 12 that match would be skipped.
        curseur.setPosition(curseur.selectionStart());
        m_texte->setTextCursor(curseur);
        Chercher(true);
    });
    m_champ->installEventFilter(this);
}

void BarreRecherche::Ouvrir() {
    m_champ->setFocus(Qt::ShortcutFocusReason);
    m_champ->selectAll();
}

bool BarreRecherche::Chercher(bool enAvant) {
    // Clears what an earlier search said, since a plain match writes nothing here.
    m_etat->clear();
    const QString cherche = m_champ->text();
    if (cherche.isEmpty()) return false;
    // Without FindCaseSensitively, QTextDocument ignores case.
    const QTextDocument::FindFlags sens = enAvant ? QTextDocument::FindFlags() : QTextDocument::FindBackward;
    if (m_texte->find(cherche, sens)) return true;
    // Kept so that a failed second try can give the user's selection and position back.
    const QTextCursor avant = m_texte->textCursor();
    QTextCursor tour(m_texte->document());
    tour.movePosition(enAvant ? QTextCursor::Start : QTextCursor::End);
    m_texte->setTextCursor(tour);
    // This pass covers the whole document, the current match included: a sole occurrence already
    // selected is found again and counts as a success.
    if (m_texte->find(cherche, sens)) {
        m_etat->setText(enAvant ? QStringLiteral("Reprise au début de la clé") : QStringLiteral("Reprise à la fin de la clé"));
        return true;
    }
    m_texte->setTextCursor(avant);
    m_etat->setText(QStringLiteral("Aucune occurrence"));
    return false;
}

bool BarreRecherche::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == m_champ && evenement->type() == QEvent::KeyPress) {
        const auto& touche = static_cast<const QKeyEvent&>(*evenement);
        if (touche.key() == Qt::Key_Return || touche.key() == Qt::Key_Enter) {
            // Enter goes forward, Shift+Enter back; returning true keeps the key from the field
            // itself.
            Chercher(!(touche.modifiers() & Qt::ShiftModifier));
            return true;
        }
        if (touche.key() == Qt::Key_Escape) {
            m_texte->setFocus(Qt::OtherFocusReason);  // back to reading, the match selected
            return true;
        }
    }
    return QWidget::eventFilter(objet, evenement);
}

}  // namespace morvane::ui
