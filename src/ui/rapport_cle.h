// The key report window: the report's text, and its leaves as a table the user can sort.
#pragma once

#include <QDialog>
#include <string_view>

#include "analyse/rapport.h"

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
};

}  // namespace morvane::ui
