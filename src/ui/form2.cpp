// TForm2, the thresholds dialog.
#include "ui/form2.h"

#include <QFrame>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <algorithm>
#include <utility>

#include "app/ecarts.h"
#include "commun/erreurs.h"
#include "text/nombre.h"
#include "ui/police.h"

namespace morvane::ui {

namespace {

constexpr int HauteurBandeau = 73;
constexpr int GaucheLignes = 50;
constexpr int LargeurSaisie = 121;

QString nomLigne(const char* prefixe, std::size_t i) { return QString::fromLatin1(prefixe) + QString::number(i); }

}  // namespace

TForm2::TForm2(dataset::Dataset& ds, BoitesDeDialogue& boites, std::string separateur, QWidget* parent)
    // A title bar without buttons: the dialog closes only by its own two buttons.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_ds(ds),
      m_boites(boites),
      m_separateur(std::move(separateur)) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Morvane - Choix des seuils"));
    setFont(PoliceTahoma(11));
    setFixedSize(1306, 748);
    setModal(true);

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, width(), HauteurBandeau);

    Label2 = new QLabel(QStringLiteral("Choix des seuils"), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(80, 24);
    Label2->adjustSize();

    Button1 = new QPushButton(QStringLiteral("Enregistrer"), Panel1);
    Button2 = new QPushButton(QStringLiteral("Annuler"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1->setGeometry(336, 16, 75, 25);
    Button2->setGeometry(440, 16, 75, 25);
    // In a dialog Qt makes a focused button answer Enter; these two answer no key of their own.
    for (QPushButton* b : {Button1, Button2}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(Button1, &QPushButton::clicked, this, [this] { Executer(m_boites, [this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { Executer(m_boites, [this] { Button2Click(); }); });

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setGeometry(0, HauteurBandeau, width(), height() - HauteurBandeau);
    ScrollBox1->setFocusPolicy(Qt::NoFocus);  // the tab goes from the buttons straight to the rows
    m_lignes = new QWidget;
    m_lignes->setObjectName(QStringLiteral("ScrollBox1Lignes"));
    ScrollBox1->setWidget(m_lignes);
    m_lignes->resize(ScrollBox1->viewport()->size());
}

void TForm2::FormActivate() {
    // The surface grows once, after the rows, so that the scroll area scrolls over
    // them; also when a missing gap stops the rows, so that those built are reachable.
    QSize surface = m_lignes->size();
    struct Agrandir {
        QWidget* lignes;
        const QSize& surface;
        ~Agrandir() { lignes->resize(surface); }
    } agrandir{m_lignes, surface};
    m_rangees.reserve(2 * m_ds.mesures.size());
    m_saisies.reserve(m_ds.mesures.size());
    int hauteurSaisie = -1;  // the same font for every row, so one measure
    for (std::size_t i = 0; i < m_ds.mesures.size(); ++i) {
        // Without a gap the row is not begun: the rows before it stay complete.
        if (i >= m_ds.minecarts.size()) throw ErreurHorsLimites();
        const int haut = 25 + 75 * static_cast<int>(i);

        auto* l = new QLabel(m_lignes);
        m_rangees.emplace_back(l);
        l->setTextFormat(Qt::PlainText);
        l->setText(QString::fromStdString(m_ds.mesures[i]));
        l->setObjectName(nomLigne("l_", i));
        l->move(GaucheLignes, haut);
        l->adjustSize();
        l->show();

        auto* e = new QLineEdit(QString::fromStdString(text::TexteNombre(m_ds.minecarts[i], m_separateur)), m_lignes);
        m_rangees.emplace_back(e);
        e->setObjectName(nomLigne("e_", i));
        if (hauteurSaisie < 0) hauteurSaisie = e->sizeHint().height();
        e->setGeometry(GaucheLignes, haut + 25, LargeurSaisie, hauteurSaisie);
        e->show();
        m_saisies.push_back(e);

        surface = surface.expandedTo(QSize(std::max(l->geometry().right(), e->geometry().right()) + GaucheLignes,
                                           e->geometry().bottom() + 25));
    }
}

void TForm2::Button1Click() {
    for (std::size_t i = 0; i < m_ds.mesures.size(); ++i) {
        const QLineEdit* e = i < m_saisies.size() ? m_saisies[i] : nullptr;
        if (!e || i >= m_ds.minecarts.size()) continue;
        // Not a number: this character keeps its former gap, silently.
        if (const auto ecart = app::LireEcart(e->text().toStdString(), m_separateur)) m_ds.minecarts[i] = *ecart;
    }
    accept();
}

void TForm2::Button2Click() { reject(); }

void TForm2::FormClose() {
    // Destroyed now, not later, so that the next showing can reuse the names.
    m_saisies.clear();
    m_rangees.clear();
    m_lignes->resize(ScrollBox1->viewport()->size());
}

void TForm2::showEvent(QShowEvent* evenement) {
    QDialog::showEvent(evenement);
    if (!evenement->spontaneous()) Executer(m_boites, [this] { FormActivate(); });
}

void TForm2::hideEvent(QHideEvent* evenement) {
    // Every way of closing hides the dialog; a minimised window is hidden spontaneously.
    if (!evenement->spontaneous()) Executer(m_boites, [this] { FormClose(); });
    QDialog::hideEvent(evenement);
}

void TForm2::keyPressEvent(QKeyEvent* evenement) {
    if (evenement->matches(QKeySequence::Cancel)) return;  // Escape does not close the dialog
    QDialog::keyPressEvent(evenement);
}

}  // namespace morvane::ui
