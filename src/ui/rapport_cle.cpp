// The key report window: read-only text, and the leaves with their specimens per species.
#include "ui/rapport_cle.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <string>
#include <utility>

namespace morvane::ui {

namespace {

// A lead sorts by its couplet, then k before k': as the key lists them, not as text
// ("10" after "9").
class CelluleBranche : public QTableWidgetItem {
public:
    CelluleBranche(const std::string& branche, int rang) : QTableWidgetItem(QString::fromStdString(branche)) {
        setData(Qt::UserRole, rang);
    }
    bool operator<(const QTableWidgetItem& autre) const override {
        return data(Qt::UserRole).toInt() < autre.data(Qt::UserRole).toInt();
    }
};

QTableWidgetItem* Cellule(const QString& texte) {
    auto* c = new QTableWidgetItem(texte);
    c->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return c;
}

QTableWidgetItem* Cellule(std::size_t nombre) {
    auto* c = new QTableWidgetItem();
    c->setData(Qt::DisplayRole, static_cast<qulonglong>(nombre));  // numbers sort as numbers
    c->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return c;
}

}  // namespace

TFormRapport::TFormRapport(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormRapport"));
    setWindowTitle(QStringLiteral("Rapport de la clé"));
    resize(900, 600);

    Onglets = new QTabWidget(this);
    Onglets->setObjectName(QStringLiteral("Onglets"));
    TexteRapport = new QPlainTextEdit;
    TexteRapport->setObjectName(QStringLiteral("TexteRapport"));
    TexteRapport->setReadOnly(true);
    TexteRapport->setLineWrapMode(QPlainTextEdit::NoWrap);
    Onglets->addTab(TexteRapport, QStringLiteral("Rapport"));
    TableFeuilles = new QTableWidget;
    TableFeuilles->setObjectName(QStringLiteral("TableFeuilles"));
    TableFeuilles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TableFeuilles->verticalHeader()->setVisible(false);
    Onglets->addTab(TableFeuilles, QStringLiteral("Feuilles"));

    auto* boutons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    boutons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Fermer"));
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(Onglets);
    disposition->addWidget(boutons);
}

void TFormRapport::Afficher(const analyse::RapportCle& r, std::string_view separateur) {
    TexteRapport->setPlainText(QString::fromStdString(analyse::TexteRapport(r, separateur)));

    // One row per leaf, in key order; one column per species of the table.
    TableFeuilles->setSortingEnabled(false);
    TableFeuilles->clear();
    QStringList titres{QStringLiteral("Branche"), QStringLiteral("Espèce nommée"), QStringLiteral("Spécimens")};
    for (const std::string& e : r.especes) titres << QString::fromStdString(e);
    TableFeuilles->setColumnCount(static_cast<int>(titres.size()));
    TableFeuilles->setHorizontalHeaderLabels(titres);
    TableFeuilles->setRowCount(static_cast<int>(r.feuilles.size()));
    for (std::size_t i = 0; i < r.feuilles.size(); ++i) {
        const analyse::Feuille& f = r.feuilles[i];
        const int ligne = static_cast<int>(i);
        auto* branche = new CelluleBranche(f.branche, ligne);
        branche->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        TableFeuilles->setItem(ligne, 0, branche);
        TableFeuilles->setItem(ligne, 1, Cellule(QString::fromStdString(f.espece)));
        TableFeuilles->setItem(ligne, 2, Cellule(f.specimens));
        std::vector<std::size_t> parEspece(r.especes.size(), 0);
        for (const analyse::Effectif& e : f.effectifs) parEspece[e.espece] = e.specimens;
        for (std::size_t e = 0; e < parEspece.size(); ++e) TableFeuilles->setItem(ligne, 3 + static_cast<int>(e), Cellule(parEspece[e]));
    }
    TableFeuilles->setSortingEnabled(true);
    TableFeuilles->sortByColumn(0, Qt::AscendingOrder);
    TableFeuilles->resizeColumnsToContents();  // with room for the sort arrow
}

}  // namespace morvane::ui
