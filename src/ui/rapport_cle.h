// The key report window: the report's text, its leaves as a table the user can sort, and,
// when the tolerance was chosen automatically, the pairs tried drawn as two charts.
#pragma once

#include <QDialog>
#include <string_view>

#include "analyse/rapport.h"

class QChartView;
class QPlainTextEdit;
class QTableWidget;
class QTabWidget;

namespace morvane::ui {

class TFormRapport : public QDialog {
    Q_OBJECT

public:
    explicit TFormRapport(QWidget* parent = nullptr);

    // Replaces what the window shows by this report.
    void Afficher(const analyse::RapportCle& rapport, std::string_view separateur);

private:
    QTabWidget* Onglets = nullptr;
    QPlainTextEdit* TexteRapport = nullptr;
    QTableWidget* TableFeuilles = nullptr;
    // The tab of the automatic choice, shown only for a report that has its trials.
    QWidget* OngletTolerance = nullptr;
    QChartView* GraphiqueExactitude = nullptr;
    QChartView* GraphiqueCouplets = nullptr;
};

}  // namespace morvane::ui
