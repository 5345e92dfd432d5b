// TForm1, the main window: every command of the program, each a button handler.
#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "analyse/rapport.h"
#include "app/cle_generee.h"
#include "app/generation.h"
#include "app/generation_fenetre.h"
#include "app/sauvegarde.h"
#include "dataset/dataset.h"
#include "text/regional.h"
#include "ui/boites_de_dialogue.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QKeyEvent;
class QKeySequence;
class QResizeEvent;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace morvane::ui {

class BarreRecherche;
class TForm2;
class TFormRapport;

// Every control is created by the constructor, at its place for the default size
// (TailleParDefaut). When the window grows, Memo2 grows to the right and down, and every
// control created below Memo2's bottom edge (y >= 489: the buttons under the key, the
// find bar, a progress band, the status line) follows that edge down; one that reaches
// Memo2's right edge (x + width >= 1438) widens with it too. The rule is PlaceAgrandie
// (ui/disposition.h): a new control under the key needs nothing more than its place.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize TailleParDefaut{1453, 779};

    // The window works on ds, which outlives it; it creates the thresholds dialog.
    TForm1(dataset::Dataset& ds, BoitesDeDialogue& boites, text::Regional regional, QWidget* parent = nullptr);
    ~TForm1() override;

    TForm2* Form2() const { return m_form2; }

    // "Ouvrir un fichier CSV" once its dialog has given the path (a file named on the
    // command line or dropped on the window is opened the same way).
    void OuvrirFichierCSV(const std::string& chemin);

    // The key text shown, with CR LF line breaks, as the user edited it.
    std::string TexteMemo2() const;

    // The key of the last generation since the last import; null when there is none.
    const std::shared_ptr<const app::CleGeneree>& Cle() const { return m_cle; }

    // What the generation buttons run off the interface thread (the tests put in a
    // generation that waits for them).
    using FonctionGeneration = std::function<app::GenerationFenetre(
        const dataset::Dataset&, const app::OptionsGeneration&, const text::Regional&)>;
    void RemplacerGeneration(FonctionGeneration generation) { m_generation = std::move(generation); }

public slots:
    void Button1Click();  // "Ouvrir un fichier CSV"
    void Button2Click();  // "Afficher l'intervalle"
    void Button3Click();  // "Générer arbre C4.5"
    void Button4Click();  // "Copier la clef"
    void Button5Click();  // "Enregistrer la clé sous"
    void Button6Click();  // "Générer arbre CART"
    void Button7Click();  // "Spécifier les seuils entre intervalles"
    void Button8Click();  // "Documentation"
    void RapportClick();     // "Rapport de la clé"
    void AnnulerClick();     // "Annuler", while a generation runs
    void IdentifierClick();  // "Identifier un spécimen"
    void ExporterClick();    // "Exporter…"
    void ImprimerClick();    // "Imprimer…"
    void showArbre(const std::string& cle);
    void FormDestroy();

public:
    // True when the key is discarded: a selector is chosen from its list only.
    bool ComboBox1KeyPress(const QKeyEvent& Key);
    bool ComboBox2KeyPress(const QKeyEvent& Key);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    void resizeEvent(QResizeEvent* evenement) override;
    bool focusNextPrevChild(bool suivant) override;
    void dragEnterEvent(QDragEnterEvent* evenement) override;
    void dragMoveEvent(QDragMoveEvent* evenement) override;
    void dropEvent(QDropEvent* evenement) override;

private:
    void generer(tree::Methode methode);
    // The generation run by another thread while this one keeps the window drawn: the
    // command still ends only when the generation has. Nothing when it was cancelled.
    std::optional<app::GenerationFenetre> genererHorsInterface(const app::OptionsGeneration& options);
    void brancher(QPushButton* bouton, void (TForm1::*handler)());
    void raccourci(QPushButton* bouton, const QKeySequence& touches);
    bool deposer(QEvent* evenement);
    void annoncerEcrit(const char* message, const app::ResultatEnregistrement& r);

    // The controls and their places at the default size, taken at the first resizing.
    std::vector<std::pair<QPointer<QWidget>, QRect>> m_places;
    std::string m_dossier;  // of the last file opened in this run; where the file dialogs start

    dataset::Dataset& m_ds;
    BoitesDeDialogue& m_boites;
    const text::Regional m_regional;
    TForm2* m_form2 = nullptr;
    std::shared_ptr<const app::CleGeneree> m_cle;
    std::shared_ptr<const analyse::RapportCle> m_rapport;  // the report of m_cle
    TFormRapport* m_formRapport = nullptr;                 // made on first showing
    std::string m_fichierTable;  // the file of the last import, named in the exports
    FonctionGeneration m_generation = app::GenererPourLaFenetre;
    std::optional<std::stop_source> m_arretGeneration;  // while a generation runs
    bool m_fermerApresGeneration = false;

    QLabel* Label2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button8 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QPushButton* Button6 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QButtonGroup* m_itemsRadioGroup1 = nullptr;  // ids are the item indices, 0 "Arbre" and 1 "Botanique"
    QPushButton* Button3 = nullptr;
    QLabel* LabelTolerance = nullptr;
    QComboBox* ComboTolerance = nullptr;  // items of app::ItemsTolerance
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QPushButton* Button2 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* BoutonRapport = nullptr;
    QPushButton* BoutonIdentifier = nullptr;
    QPushButton* BoutonExporter = nullptr;
    QPushButton* BoutonImprimer = nullptr;
    QLabel* StatusLabel = nullptr;
    BarreRecherche* m_recherche = nullptr;  // Ctrl+F, in the band y 655-690 under the key
    // A generation that runs longer than app::DelaiIndicateurGeneration, in the band y 700-730.
    QPushButton* BoutonAnnuler = nullptr;
    QLabel* LabelGeneration = nullptr;
    QProgressBar* BarreGeneration = nullptr;
};

}  // namespace morvane::ui
