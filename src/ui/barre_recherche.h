// The find bar under the key: a text looked for in the key, forward or back.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace morvane::ui {

class BarreRecherche : public QWidget {
    Q_OBJECT

public:
    // Searches `texte`, which outlives the bar.
    BarreRecherche(QPlainTextEdit* texte, QWidget* parent);

    // Ctrl+F: the field takes the focus, its text selected for a new search.
    void Ouvrir();
    // Selects the next (or previous) occurrence after (or before) the selection, going
    // round the key's end once; false when the text does not occur at all.
    bool Chercher(bool enAvant);

    QLineEdit* Champ() const { return m_champ; }
    QPushButton* Precedent() const { return m_precedent; }
    QPushButton* Suivant() const { return m_suivant; }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    QPlainTextEdit* m_texte;
    QLineEdit* m_champ;
    QPushButton* m_precedent;
    QPushButton* m_suivant;
    QLabel* m_etat;  // "Aucune occurrence", or where the search went round
};

}  // namespace morvane::ui
