// TForm2, the thresholds dialog: one row per character to read and edit its minimal gap.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <memory>
#include <string>
#include <vector>

#include "dataset/dataset.h"
#include "ui/boites_de_dialogue.h"

class QFrame;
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
    void FormActivate();  // lays out the rows "l_i", "e_i" and builds those in view
    void Button1Click();  // "Enregistrer"
    void Button2Click();  // "Annuler"
    void FormClose();     // destroys the rows

protected:
    void showEvent(QShowEvent* evenement) override;
    void hideEvent(QHideEvent* evenement) override;
    void keyPressEvent(QKeyEvent* evenement) override;

private:
    // Builds the rows near the visible part of the scroll area that are not built yet.
    void ConstruireLignesEnVue();
    void ConstruireLigne(std::size_t i);
    QString TexteEcart(std::size_t i) const;  // the gap of character i as a row shows it

    dataset::Dataset& m_ds;
    BoitesDeDialogue& m_boites;
    const std::string m_separateur;

    QFrame* Panel1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QWidget* m_lignes = nullptr;  // the scrolled surface that holds the rows
    // Row i of the characters laid out, built only once it comes near the view: a
    // table of 100,000 characters would otherwise cost 200,000 controls at each
    // showing. Owned here so that closing destroys them at once; saving reads a
    // row never built as the text it would have shown.
    struct Rangee {
        std::unique_ptr<QLabel> etiquette;
        std::unique_ptr<QLineEdit> saisie;
    };
    std::vector<Rangee> m_rangees;
    int m_hauteurSaisie = -1;  // the same font for every row, so one measure
};

}  // namespace morvane::ui
