// The program's top-level window: Form1, in a scrolled frame when the screen is too small.
#pragma once

#include <QRect>
#include <QScrollArea>
#include <QSize>

#include "dataset/dataset.h"
#include "text/regional.h"
#include "ui/boites_de_dialogue.h"

namespace morvane::ui {

class TForm1;

// Whether a window of client size `fenetre`, with its title bar and borders, fits in the
// screen's available area.
bool TientALEcran(QSize fenetre, QRect disponible, int hauteurBarreDeTitre);

class FenetrePrincipale : public QScrollArea {
    Q_OBJECT

public:
    FenetrePrincipale(dataset::Dataset& ds, BoitesDeDialogue& boites, text::Regional regional);

    TForm1& Form1() const { return *m_form1; }

    // Shows the window at Form1's default size, centred, when the screen's available area
    // holds it; otherwise maximised, Form1 then scrolling in it.
    void Montrer();

private:
    TForm1* m_form1;
};

}  // namespace morvane::ui
