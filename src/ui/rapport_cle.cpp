// The key report window: read-only text, the leaves with their specimens per species, and
// the charts of the automatic choice of tolerance.
#include "ui/rapport_cle.h"

#include <QChart>
#include <QChartView>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineSeries>
#include <QPen>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "text/nombre.h"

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

QString Texte(const std::string& s) { return QString::fromStdString(s); }

QChartView* VueGraphique(const char* nom) {
    auto* vue = new QChartView;
    vue->setObjectName(QString::fromLatin1(nom));
    vue->setRenderHint(QPainter::Antialiasing);
    vue->setMinimumHeight(220);
    return vue;
}

// The view gives up the chart it showed without deleting it: the old one goes here.
void Montrer(QChartView* vue, QChart* graphique) {
    const std::unique_ptr<QChart> ancien(vue->chart());
    vue->setChart(graphique);
}

// The axis labels follow the decimal separator of the report, as its text does.
QLocale LocaleDesNombres(std::string_view separateur) {
    return separateur == "," ? QLocale(QLocale::French, QLocale::France) : QLocale::c();
}

// One line per gap factor, in the order of the trials, of one figure against the
// tolerance (in %); the chosen pair is a point of its own.
void Tracer(QChartView* vue, const analyse::RapportCle& r, std::string_view separateur, const char* titre,
            const char* titreY, const char* formatY, const std::function<double(const analyse::EssaiTolerance&)>& y) {
    auto* graphique = new QChart;
    graphique->setTitle(QString::fromUtf8(titre));
    graphique->setLocalizeNumbers(true);
    graphique->setLocale(LocaleDesNombres(separateur));
    graphique->legend()->setAlignment(Qt::AlignRight);

    auto* axeX = new QValueAxis;
    axeX->setTitleText(QStringLiteral("Tolérance (%)"));
    axeX->setLabelFormat(QStringLiteral("%.0f"));
    axeX->setTickType(QValueAxis::TicksDynamic);
    axeX->setTickAnchor(0);
    axeX->setTickInterval(5);
    auto* axeY = new QValueAxis;
    axeY->setTitleText(QString::fromUtf8(titreY));
    axeY->setLabelFormat(QString::fromLatin1(formatY));
    graphique->addAxis(axeX, Qt::AlignBottom);
    graphique->addAxis(axeY, Qt::AlignLeft);

    std::vector<double> facteurs;
    for (const analyse::EssaiTolerance& e : r.essais)
        if (std::find(facteurs.begin(), facteurs.end(), e.facteurEcarts) == facteurs.end())
            facteurs.push_back(e.facteurEcarts);
    double xMax = 0, yMin = y(r.essais.front()), yMax = yMin;
    // Pairs of equal figures draw lines on top of one another: each factor has its own
    // dashes and its points marked, so that a hidden line still shows through.
    const Qt::PenStyle traits[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};
    for (std::size_t i = 0; i < facteurs.size(); ++i) {
        const double f = facteurs[i];
        auto* ligne = new QLineSeries;
        ligne->setName(QStringLiteral("Facteur des écarts ") + Texte(text::TexteNombre(f, separateur)));
        for (const analyse::EssaiTolerance& e : r.essais) {
            if (e.facteurEcarts != f) continue;
            ligne->append(100 * e.tolerance, y(e));
            xMax = std::max(xMax, 100 * e.tolerance);
            yMin = std::min(yMin, y(e));
            yMax = std::max(yMax, y(e));
        }
        graphique->addSeries(ligne);
        // The chart's theme has given the line its colour by now.
        QPen trait = ligne->pen();
        trait.setWidth(2);
        trait.setStyle(traits[i % std::size(traits)]);
        ligne->setPen(trait);
        ligne->setPointsVisible(true);
        ligne->attachAxis(axeX);
        ligne->attachAxis(axeY);
    }
    const analyse::EssaiTolerance& choisi = r.essais[r.essaiChoisi];
    auto* point = new QScatterSeries;
    point->setName(QStringLiteral("Choisi : ") + Texte(analyse::TexteTolerance(choisi.tolerance, separateur)) +
                   QStringLiteral(", facteur ") + Texte(text::TexteNombre(choisi.facteurEcarts, separateur)));
    point->setMarkerSize(12);
    point->append(100 * choisi.tolerance, y(choisi));
    graphique->addSeries(point);
    point->attachAxis(axeX);
    point->attachAxis(axeY);

    axeX->setRange(0, xMax > 0 ? xMax : 1);
    // Flat figures still get a band around them, so that their line does not lie on an edge.
    const double marge = std::max(1.0, (yMax - yMin) / 10);
    axeY->setRange(std::max(0.0, yMin - marge), yMax + marge);
    axeY->applyNiceNumbers();

    Montrer(vue, graphique);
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
    OngletTolerance = new QWidget;
    OngletTolerance->setObjectName(QStringLiteral("OngletTolerance"));
    GraphiqueExactitude = VueGraphique("GraphiqueExactitude");
    GraphiqueCouplets = VueGraphique("GraphiqueCouplets");
    auto* graphiques = new QVBoxLayout(OngletTolerance);
    graphiques->addWidget(GraphiqueExactitude);
    graphiques->addWidget(GraphiqueCouplets);
    Onglets->addTab(OngletTolerance, QStringLiteral("Choix de la tolérance"));
    Onglets->setTabVisible(Onglets->indexOf(OngletTolerance), false);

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

    const bool essais = !r.essais.empty();
    Onglets->setTabVisible(Onglets->indexOf(OngletTolerance), essais);
    if (!essais) {
        // A key of a fixed tolerance keeps no chart of an earlier automatic choice.
        for (QChartView* vue : {GraphiqueExactitude, GraphiqueCouplets}) Montrer(vue, new QChart);
        return;
    }
    Tracer(GraphiqueExactitude, r, separateur, "Exactitude en validation croisée", "Exactitude (%)", "%.1f",
           [](const analyse::EssaiTolerance& e) { return 100 * e.exactitude(); });
    Tracer(GraphiqueCouplets, r, separateur, "Taille de la clé", "Couplets", "%.0f",
           [](const analyse::EssaiTolerance& e) { return static_cast<double>(e.couplets); });
}

}  // namespace morvane::ui
