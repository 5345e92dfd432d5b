// The top-level window: Form1 at its default size where it fits, scrolled where it does not.
#include "ui/fenetre_principale.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <utility>

#include "ui/form1.h"

namespace morvane::ui {

bool TientALEcran(QSize fenetre, QRect disponible, int hauteurBarreDeTitre) {
    return fenetre.width() <= disponible.width() && fenetre.height() + hauteurBarreDeTitre <= disponible.height();
}

FenetrePrincipale::FenetrePrincipale(dataset::Dataset& ds, BoitesDeDialogue& boites, text::Regional regional)
    : m_form1(new TForm1(ds, boites, std::move(regional))) {
    setObjectName(QStringLiteral("FenetrePrincipale"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);  // the tab order is Form1's alone
    // Form1 never gets smaller than its default size (its minimum): below it the frame scrolls.
    setWidgetResizable(true);
    setWidget(m_form1);
    setWindowTitle(m_form1->windowTitle());
    connect(m_form1, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    resize(TForm1::TailleParDefaut);
}

void FenetrePrincipale::Montrer() {
    const QScreen* ecran = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect disponible = ecran->availableGeometry();
    // The frame's own size is known only once the window is shown: a title bar is reckoned.
    if (TientALEcran(TForm1::TailleParDefaut, disponible, style()->pixelMetric(QStyle::PM_TitleBarHeight))) {
        resize(TForm1::TailleParDefaut);
        move(disponible.center() - rect().center());
        show();
    } else {
        showMaximized();
    }
}

}  // namespace morvane::ui
