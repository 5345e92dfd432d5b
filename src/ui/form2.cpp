// TForm2, the thresholds dialog.
#include "ui/form2.h"

#include <QFrame>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QFontMetrics>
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
constexpr int Ecart = 75;  // from one row to the next

int HautEtiquette(std::size_t i) { return 25 + Ecart * static_cast<int>(i); }
int HautSaisie(std::size_t i) { return HautEtiquette(i) + 25; }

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
    connect(ScrollBox1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ConstruireLignesEnVue(); });
}

void TForm2::FormActivate() {
    // Without a gap a row is not laid out: the rows before it stay complete.
    const std::size_t lignes = std::min(m_ds.mesures.size(), m_ds.minecarts.size());
    m_rangees.resize(lignes);
    if (lignes > 0) {
        ConstruireLigne(0);  // measures the edit boxes' height
        // The surface holds every row from the start, so that the scroll bar spans them all.
        const QFontMetrics mesure(font());
        int droite = m_rangees[0].saisie->geometry().right();
        for (std::size_t i = 0; i < lignes; ++i)
            droite = std::max(droite, GaucheLignes - 1 +
                                          mesure.boundingRect(QString::fromStdString(m_ds.mesures[i])).width());
        const int bas = HautSaisie(lignes - 1) + m_hauteurSaisie - 1;
        m_lignes->resize(m_lignes->size().expandedTo(QSize(droite + GaucheLignes, bas + 25)));
        ConstruireLignesEnVue();
    }
    if (lignes < m_ds.mesures.size()) throw ErreurHorsLimites();
}

void TForm2::ConstruireLignesEnVue() {
    if (m_rangees.empty()) return;
    // A screen above and below the view as well, so that Tab always finds the next row built.
    const int hauteurVue = ScrollBox1->viewport()->height();
    const int defile = ScrollBox1->verticalScrollBar()->value();
    const int haut = defile - hauteurVue;
    const int bas = defile + 2 * hauteurVue;
    const auto premiere = static_cast<std::size_t>(std::max(0, (haut - 50 - m_hauteurSaisie) / Ecart));
    const auto derniere = std::min(m_rangees.size() - 1, static_cast<std::size_t>(std::max(0, (bas - 25) / Ecart)));
    for (std::size_t i = premiere; i <= derniere; ++i)
        if (!m_rangees[i].saisie) ConstruireLigne(i);
}

void TForm2::ConstruireLigne(std::size_t i) {
    Rangee& r = m_rangees[i];
    r.etiquette = std::make_unique<QLabel>(m_lignes);
    r.etiquette->setTextFormat(Qt::PlainText);
    r.etiquette->setText(QString::fromStdString(m_ds.mesures[i]));
    r.etiquette->setObjectName(nomLigne("l_", i));
    r.etiquette->move(GaucheLignes, HautEtiquette(i));
    r.etiquette->adjustSize();
    r.etiquette->show();

    r.saisie = std::make_unique<QLineEdit>(TexteEcart(i), m_lignes);
    QLineEdit* e = r.saisie.get();
    e->setObjectName(nomLigne("e_", i));
    if (m_hauteurSaisie < 0) m_hauteurSaisie = e->sizeHint().height();
    e->setGeometry(GaucheLignes, HautSaisie(i), LargeurSaisie, m_hauteurSaisie);
    // Rows are built in any order as the user scrolls; the tab order stays that of the characters.
    QWidget* precedente = Button2;
    for (std::size_t j = i; j-- > 0;)
        if (m_rangees[j].saisie) {
            precedente = m_rangees[j].saisie.get();
            break;
        }
    QWidget::setTabOrder(precedente, e);
    e->show();

    const QRect ligne = r.etiquette->geometry().united(e->geometry());
    m_lignes->resize(m_lignes->size().expandedTo(QSize(ligne.right() + GaucheLignes, ligne.bottom() + 25)));
}

QString TForm2::TexteEcart(std::size_t i) const {
    return QString::fromStdString(text::TexteNombre(m_ds.minecarts[i], m_separateur));
}

void TForm2::Button1Click() {
    for (std::size_t i = 0; i < m_ds.mesures.size(); ++i) {
        if (i >= m_rangees.size() || i >= m_ds.minecarts.size()) continue;
        const QLineEdit* e = m_rangees[i].saisie.get();
        // A row never built holds the text it was laid out with.
        const QString texte = e ? e->text() : TexteEcart(i);
        // Not a number: this character keeps its former gap, silently.
        if (const auto ecart = app::LireEcart(texte.toStdString(), m_separateur)) m_ds.minecarts[i] = *ecart;
    }
    accept();
}

void TForm2::Button2Click() { reject(); }

void TForm2::FormClose() {
    // Destroyed now, not later, so that the next showing can reuse the names.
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
