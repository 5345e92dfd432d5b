// TForm2, the thresholds dialog: one row per character to read and edit its minimal gap.
#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "dataset/dataset.h"
#include "ui/boites_de_dialogue.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QWidget;

namespace morvane::ui {

class TForm2 : public QDialog {
    Q_OBJECT

public:
    // The dialog edits ds.minecarts; both outlive it.
    TForm2(dataset::Dataset& ds, BoitesDeDialogue& boites, std::string separateur, QWidget* parent = nullptr);

public slots:
    void FormActivate();  // builds the rows "l_i", "e_i"
    void Button1Click();  // "Enregistrer"
    void Button2Click();  // "Annuler"
    void FormClose();     // destroys the rows

protected:
    void showEvent(QShowEvent* evenement) override;
    void hideEvent(QHideEvent* evenement) override;
    void keyPressEvent(QKeyEvent* evenement) override;

private:
    dataset::Dataset& m_ds;
    BoitesDeDialogue& m_boites;
    const std::string m_separateur;

    QFrame* Panel1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QWidget* m_lignes = nullptr;  // the scrolled surface that holds the rows
    // The rows now shown, owned here so that closing destroys them at once.
    std::vector<std::unique_ptr<QWidget>> m_rangees;
    // Entry i: the edit box of character i, among m_rangees; kept so that saving
    // costs one step a row rather than a search of every control by name.
    std::vector<QLineEdit*> m_saisies;
};

}  // namespace morvane::ui
