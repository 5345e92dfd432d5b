// TForm1, the main window: its controls, and its handlers wired to the program's commands.
#include "ui/form1.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPageSize>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "app/commande_import.h"
#include "app/exportation.h"
#include "app/intervalle.h"
#include "app/rapport_cle.h"
#include "app/sauvegarde.h"
#include "app/selecteur_tolerance.h"
#include "ui/barre_recherche.h"
#include "ui/disposition.h"
#include "ui/documentation.h"
#include "ui/form2.h"
#include "ui/identification.h"
#include "ui/impression.h"
#include "ui/police.h"
#include "ui/rapport_cle.h"

namespace morvane::ui {

namespace {

// Builds the main window at fixed coordinates and turns clicks, shortcuts and file drops into
// imports, key generations, exports and printing. An import fills m_ds and the two selectors and
// drops the kept key; a generation reads m_ds on a second thread while a nested event loop keeps
// the window alive, then leaves the key in m_cle, its report in m_rapport and its text in Memo2.
// Export, printing and identification work from m_cle, while copying and saving take Memo2's text,
// edits included. m_arretGeneration holds a value just while a generation runs; cancelling,
// closing and drops test it.
constexpr const char* LignesMemo1[] = {
    "Le format du fichier CSV d'entrée doit être séparateur point-virgule au format ",
    "UTF-8..",
    "La première colonne doit être le genre avec comme titre de colonne \"genre\".",
    "La deuxième colonne doit être l'espèce avec comme titre de colonne \"espece\".",
    "Les colonnes suivantes doivent être les caractères avec comme titre de colonne",
    "le nom du caractère.",
    "Une ligne par spécimen.",
};

// Lines closer together where the font's lines are too tall for every line of the text to
// show whole in the given height: the fonts that stand in for Tahoma have taller lines,
// and Memo1 has no scroll bar. A line's top, above its tallest letters, is what is shared.
class LignesAuPas : public QPlainTextDocumentLayout {
public:
    // The height is taken once, in pixels, and does not follow later resizing; Memo1 passes its
    // own 89.
    LignesAuPas(QTextDocument* document, int hauteur) : QPlainTextDocumentLayout(document), m_hauteur(hauteur) {}

    // With Memo1's 89 pixels and seven lines of 17, the step is (89 - 17) / 6 = 12, so each line
    // is given 12 and the last still ends at 6 * 12 + 17 = 89. Lines of 12 would give a step of
    // about 12.8 and stay as they are.
    QRectF blockBoundingRect(const QTextBlock& bloc) const override {
        QRectF r = QPlainTextDocumentLayout::blockBoundingRect(bloc);
        const int lignes = document()->blockCount();
        // A single line has no step to share, and the division below would be by zero.
        if (lignes < 2) return r;
        // n - 1 steps, then the last line at its own height, end at the bottom.
        const qreal pas = (m_hauteur - r.height()) / (lignes - 1);
        if (r.height() > pas) r.setHeight(pas);
        return r;
    }

private:
    int m_hauteur;
};

// The parent owns the control, and the geometry is relative to that parent: Button2, at y 152
// inside GroupBox1 whose top is 440, stands at 592 in the window.
template <class Controle>
Controle* creer(QWidget* parent, const char* nom, QRect geometrie) {
    auto* c = new Controle(parent);
    c->setObjectName(QString::fromLatin1(nom));
    c->setGeometry(geometrie);
    return c;
}

QPushButton* bouton(QWidget* parent, const char* nom, QRect geometrie, const char* texte) {
    auto* b = creer<QPushButton>(parent, nom, geometrie);
    // The captions hold accented letters in UTF-8, so they need fromUtf8; the Latin-1 reading used
    // for object names would split each such letter in two.
    b->setText(QString::fromUtf8(texte));
    return b;
}

QLabel* etiquette(QWidget* parent, const char* nom, QRect geometrie, const char* texte) {
    auto* l = creer<QLabel>(parent, nom, geometrie);
    l->setText(QString::fromUtf8(texte));
    return l;
}

QCheckBox* caseACocher(QWidget* parent, const char* nom, QRect geometrie, const char* texte) {
    auto* c = creer<QCheckBox>(parent, nom, geometrie);
    c->setText(QString::fromUtf8(texte));
    // Both options of the key start ticked, so a first generation groups the species and includes
    // the equivalent characters unless the user unticks them.
    c->setChecked(true);
    return c;
}

QComboBox* selecteur(QWidget* parent, const char* nom, QRect geometrie, QObject* filtre) {
    auto* c = creer<QComboBox>(parent, nom, geometrie);
    // The selector is editable only in form: the filter discards typing, NoInsert keeps the list
    // as remplir made it, and a field that takes no drops lets a dragged file go up to the window,
    // which opens it.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->lineEdit()->setAcceptDrops(false);
    // Keys reach the edit field first, and the selector when the field leaves them.
    c->installEventFilter(filtre);
    c->lineEdit()->installEventFilter(filtre);
    return c;
}

// Entries go in by their order in the table, because Button2Click hands the selectors' indices
// straight to TexteIntervalle. An empty list leaves index -1, no selection.
void remplir(QComboBox* selecteur, const std::vector<std::string>& entrees) {
    selecteur->clear();
    for (const std::string& e : entrees) selecteur->addItem(QString::fromStdString(e));
    selecteur->setCurrentIndex(entrees.empty() ? -1 : 0);
}

// Whether a key would type or edit text: the selectors discard those.
bool tapeUnCaractere(const QKeyEvent& touche) {
    // Tab can carry a text of its own, so without this exit the test below would swallow it and
    // trap the focus in the selector.
    if (touche.key() == Qt::Key_Tab || touche.key() == Qt::Key_Backtab) return false;  // focus moves on
    // Arrow and page keys have an empty text and pass through, so the selection can still be
    // changed by keyboard. The editing shortcuts are named one by one because they may come with
    // no text at all.
    return !touche.text().isEmpty() || touche.key() == Qt::Key_Backspace || touche.key() == Qt::Key_Delete ||
           touche.matches(QKeySequence::Paste) || touche.matches(QKeySequence::Cut) ||
           touche.matches(QKeySequence::Undo) || touche.matches(QKeySequence::Redo);
}

}  // namespace

// The order matters here: the controls exist before the tab order and the handlers refer to them,
// and the event filter, which can run as soon as a selector is made, checks its pointers for that
// reason.
TForm1::TForm1(dataset::Dataset& ds, BoitesDeDialogue& boites, text::Regional regional, QWidget* parent)
    : QWidget(parent), m_ds(ds), m_boites(boites), m_regional(std::move(regional)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Morvane"));
    setFont(PoliceTahoma(11));
    setMinimumSize(TailleParDefaut);
    resize(TailleParDefaut);
    setAcceptDrops(true);

    Label2 = etiquette(this, "Label2", {56, 40, 334, 23}, "Morvane");
    Label2->setFont(PoliceTahoma(19));
    Button1 = bouton(this, "Button1", {467, 31, 169, 49}, "Ouvrir un fichier CSV");
    Button8 = bouton(this, "Button8", {467, 102, 102, 42}, "Documentation");

    Memo1 = creer<QPlainTextEdit>(this, "Memo1", {40, 112, 401, 89});
    auto* instructions = new QTextDocument(Memo1);
    // QPlainTextEdit accepts only a document whose layout is a QPlainTextDocumentLayout, so the
    // layout is set before the document is handed over. Memo1 must already have its geometry,
    // since its height is read here.
    instructions->setDocumentLayout(new LignesAuPas(instructions, Memo1->height()));
    instructions->setDefaultFont(Memo1->font());
    Memo1->setDocument(instructions);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QStringList lignes;
    for (const char* l : LignesMemo1) lignes << QString::fromUtf8(l);
    Memo1->setPlainText(lignes.join(QLatin1Char('\n')));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    // Like a plain text block: no scroll bar, and the text flush with the controls below.
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->document()->setDocumentMargin(0);
    Memo1->setTabChangesFocus(true);
    Memo1->setFocusPolicy(Qt::StrongFocus);
    // The background takes the buttons' colour, so that the instructions look like part of the
    // window rather than an editable field.
    QPalette fond = Memo1->palette();
    fond.setColor(QPalette::Base, fond.color(QPalette::Button));
    Memo1->setPalette(fond);

    CheckBox1 = caseACocher(this, "CheckBox1", {40, 224, 369, 17},
                            "Les espèces ne doivent apparaître que dans un endroit de la clé");
    CheckBox2 = caseACocher(this, "CheckBox2", {40, 248, 265, 17}, "Inclure les caractères équivalents");
    Button6 = bouton(this, "Button6", {467, 224, 169, 41}, "Générer arbre CART");

    RadioGroup1 = creer<QGroupBox>(this, "RadioGroup1", {40, 296, 185, 88});
    RadioGroup1->setTitle(QStringLiteral("Format de la clé de sortie"));
    m_itemsRadioGroup1 = new QButtonGroup(RadioGroup1);
    const char* const items[] = {"Arbre", "Botanique"};
    for (int i = 0; i < 2; ++i) {
        auto* r =
            creer<QRadioButton>(RadioGroup1, i == 0 ? "RadioGroup1_0" : "RadioGroup1_1", {8, 24 + 28 * i, 169, 20});
        r->setText(QString::fromUtf8(items[i]));
        // The button's id is its index, which generer casts to app::Format; reordering the items
        // without the enumeration would change the format produced.
        m_itemsRadioGroup1->addButton(r, i);
    }
    m_itemsRadioGroup1->button(1)->setChecked(true);

    Button3 = bouton(this, "Button3", {467, 296, 169, 41}, "Générer arbre C4.5");

    // In the free row between the format group and the interval group, aligned with the
    // instructions' right edge.
    LabelTolerance = etiquette(this, "LabelTolerance", {40, 404, 257, 17}, "Tolérance des spécimens exceptionnels");
    ComboTolerance = creer<QComboBox>(this, "ComboTolerance", {304, 402, 137, 21});
    // The items' order counts, not their text: generer passes the current index to
    // AppliquerItemTolerance. The decimal separator only affects how they read.
    for (const std::string& item : app::ItemsTolerance(m_regional.separateurDecimal))
        ComboTolerance->addItem(QString::fromStdString(item));
    ComboTolerance->setCurrentIndex(0);
    LabelTolerance->setBuddy(ComboTolerance);

    GroupBox1 = creer<QGroupBox>(this, "GroupBox1", {40, 440, 577, 209});
    GroupBox1->setTitle(QStringLiteral("Afficher un intervalle"));
    Label1 = etiquette(GroupBox1, "Label1", {24, 44, 35, 13}, "Mesure");
    ComboBox1 = selecteur(GroupBox1, "ComboBox1", {101, 44, 444, 21}, this);
    Label3 = etiquette(GroupBox1, "Label3", {24, 100, 34, 13}, "Espèce");
    ComboBox2 = selecteur(GroupBox1, "ComboBox2", {101, 125, 444, 21}, this);
    Button2 = bouton(GroupBox1, "Button2", {427, 152, 113, 25}, "Afficher l'intervalle");

    // The key's area is the reference for resizing. Its right edge is 664 + 774 = 1438, which the
    // status line (40 + 1398), the search bar (664 + 774) and the progress bar (960 + 478) also
    // reach, so those widen with it when the window grows.
    Memo2 = creer<QPlainTextEdit>(this, "Memo2", {664, 8, 774, 481});
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo2->setTabChangesFocus(true);
    // A tab stop is eight spaces wide in the memo's own font, so the font must be set before this
    // line.
    Memo2->setTabStopDistance(8 * Memo2->fontMetrics().horizontalAdvance(QLatin1Char(' ')));

    Button7 = bouton(this, "Button7", {736, 548, 201, 49}, "Spécifier les seuils entre intervalles");
    Button4 = bouton(this, "Button4", {1024, 560, 75, 25}, "Copier la clef");
    Button5 = bouton(this, "Button5", {1200, 560, 169, 25}, "Enregistrer la clé sous");
    BoutonRapport = bouton(this, "BoutonRapport", {736, 620, 201, 25}, "Rapport de la clé");
    BoutonIdentifier = bouton(this, "BoutonIdentifier", {1024, 620, 150, 25}, "Identifier un spécimen");
    BoutonExporter = bouton(this, "BoutonExporter", {1200, 620, 80, 25}, "Exporter…");
    BoutonImprimer = bouton(this, "BoutonImprimer", {1289, 620, 80, 25}, "Imprimer…");

    StatusLabel = etiquette(this, "StatusLabel", {40, 752, 1398, 19}, "");
    // The line shows file names and messages; as plain text, a name that contains markup is shown
    // as written instead of being rendered.
    StatusLabel->setTextFormat(Qt::PlainText);

    m_recherche = new BarreRecherche(Memo2, this);
    m_recherche->setGeometry(664, 660, 774, 25);

    BoutonAnnuler = bouton(this, "BoutonAnnuler", {664, 702, 80, 25}, app::TexteBoutonAnnuler);
    LabelGeneration = etiquette(this, "LabelGeneration", {752, 702, 200, 25}, app::TexteGenerationEnCours);
    BarreGeneration = creer<QProgressBar>(this, "BarreGeneration", {960, 704, 478, 21});
    BarreGeneration->setRange(0, 0);  // busy until the build has counted its specimens
    BarreGeneration->setTextVisible(false);
    // The generation's band stays hidden until a generation has lasted longer than
    // DelaiIndicateurGeneration.
    for (QWidget* w : {static_cast<QWidget*>(BoutonAnnuler), static_cast<QWidget*>(LabelGeneration),
                       static_cast<QWidget*>(BarreGeneration)})
        w->hide();

    // The sequence of the Tab key, which differs from the order of creation above. The cancel
    // button is left out, being hidden outside a generation.
    QWidget* const ordre[] = {Button1,
                              Memo1,
                              ComboBox1,
                              ComboBox2,
                              Button2,
                              Memo2,
                              m_recherche->Champ(),
                              m_recherche->Precedent(),
                              m_recherche->Suivant(),
                              Button4,
                              Button5,
                              Button6,
                              CheckBox1,
                              Button3,
                              CheckBox2,
                              m_itemsRadioGroup1->button(0),
                              m_itemsRadioGroup1->button(1),
                              ComboTolerance,
                              Button7,
                              Button8,
                              BoutonRapport,
                              BoutonIdentifier,
                              BoutonExporter,
                              BoutonImprimer};
    // Each call links one control to the next, so the 24 entries make 23 links, and they must be
    // made from first to last.
    for (std::size_t i = 1; i < std::size(ordre); ++i) setTabOrder(ordre[i - 1], ordre[i]);

    brancher(Button1, &TForm1::Button1Click);
    brancher(Button2, &TForm1::Button2Click);
    brancher(Button3, &TForm1::Button3Click);
    brancher(Button4, &TForm1::Button4Click);
    brancher(Button5, &TForm1::Button5Click);
    brancher(Button6, &TForm1::Button6Click);
    brancher(Button7, &TForm1::Button7Click);
    brancher(Button8, &TForm1::Button8Click);
    brancher(BoutonRapport, &TForm1::RapportClick);
    brancher(BoutonIdentifier, &TForm1::IdentifierClick);
    brancher(BoutonExporter, &TForm1::ExporterClick);
    brancher(BoutonImprimer, &TForm1::ImprimerClick);
    brancher(BoutonAnnuler, &TForm1::AnnulerClick);

    raccourci(Button1, QKeySequence(Qt::CTRL | Qt::Key_O));
    raccourci(Button5, QKeySequence(Qt::CTRL | Qt::Key_S));
    raccourci(Button6, QKeySequence(Qt::CTRL | Qt::Key_G));
    raccourci(Button3, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    raccourci(Button8, QKeySequence(Qt::Key_F1));

    // A file dropped on the key or the instructions opens too, instead of becoming text.
    Memo1->viewport()->installEventFilter(this);
    Memo2->viewport()->installEventFilter(this);
    // The search field would otherwise take a dropped file as its address.
    m_recherche->Champ()->installEventFilter(this);

    m_form2 = new TForm2(m_ds, m_boites, m_regional.separateurDecimal, this);
}

TForm1::~TForm1() { FormDestroy(); }

// Every button handler runs inside Executer, so an exception that leaves one, such as those
// generer rethrows from the worker thread, passes through that call before it could reach Qt's
// event loop.
void TForm1::brancher(QPushButton* b, void (TForm1::*handler)()) {
    connect(b, &QPushButton::clicked, this,
            [this, handler] { Executer(m_boites, [this, handler] { (this->*handler)(); }); });
}

void TForm1::raccourci(QPushButton* bouton, const QKeySequence& touches) {
    // The button's text stays as it is; its tooltip tells the keys.
    bouton->setToolTip(QStringLiteral("Raccourci : ") + touches.toString(QKeySequence::NativeText));
    // The shortcut clicks the button instead of calling the handler, so it goes through the same
    // Executer wrapper and does nothing while the button is disabled, as during a generation.
    connect(new QShortcut(touches, this), &QShortcut::activated, bouton, &QPushButton::click);
}

void TForm1::Button1Click() {
    const std::optional<std::string> chemin = m_boites.FichierAOuvrir(m_dossier);
    if (!chemin) return;
    OuvrirFichierCSV(*chemin);
}

void TForm1::OuvrirFichierCSV(const std::string& chemin) {
    const QFileInfo fichier(QFile::decodeName(chemin.c_str()));
    // The folder is remembered before the import is tried, so the next file dialog is given it
    // even when this file fails.
    m_dossier = QFile::encodeName(fichier.absolutePath()).toStdString();
    // The kept key refers to the table that the import replaces, and so does its report.
    m_cle.reset();
    m_rapport.reset();
    if (m_formRapport) m_formRapport->hide();
    m_fichierTable = chemin;
    const app::ResultatImportCommande resultat = app::ImporterFichier(m_ds, chemin, m_regional);
    // The test is on tableLue and not on reussi: the selectors follow the table as soon as one has
    // been read, even if the import as a whole did not succeed.
    if (resultat.tableLue) {
        remplir(ComboBox1, m_ds.mesures);
        remplir(ComboBox2, m_ds.SpeciesList);
    }
    setWindowTitle(resultat.reussi ? QStringLiteral("Morvane — ") + fichier.fileName() : QStringLiteral("Morvane"));
    std::string etat = resultat.reussi ? app::TexteResume(m_ds, resultat.cellulesNonNumeriques)
                                       : app::TexteEchecImport(resultat);
    if (const auto avertissement = app::AvertissementSeparateur(resultat, m_regional.separateurDecimal))
        etat += " " + *avertissement;
    if (const auto avertissement = app::AvertissementUtf8(resultat)) etat += " " + *avertissement;
    StatusLabel->setText(QString::fromStdString(etat));
    // The messages come last, when the title, the selectors and the status line already show the
    // outcome.
    for (const std::string& message : resultat.messages) m_boites.Message(message);
}

void TForm1::Button2Click() {
    // An index is -1 when its selector is empty. With no text to show, the click does nothing.
    const std::optional<std::string> intervalle =
        app::TexteIntervalle(m_ds, ComboBox1->currentIndex(), ComboBox2->currentIndex(), m_regional.separateurDecimal);
    if (intervalle) m_boites.Message(*intervalle);
}

void TForm1::Button3Click() { generer(tree::Methode::C45); }

void TForm1::Button6Click() { generer(tree::Methode::CART); }

// Gathers the options from the controls, has the key built off the interface thread, then shows
// what came back. An empty result means that the user cancelled, and nothing in the window's key,
// report or text is touched.
void TForm1::generer(tree::Methode methode) {
    app::OptionsGeneration options;
    options.regles.methode = methode;
    options.regles.regrouperEspeces = CheckBox1->isChecked();
    options.caracteresEquivalents = CheckBox2->isChecked();
    const int item = m_itemsRadioGroup1->checkedId();
    // checkedId gives -1 when no item is checked; the format is then left unset rather than cast
    // from an invalid number.
    options.format = item < 0 ? std::nullopt : std::optional(static_cast<app::Format>(item));
    app::AppliquerItemTolerance(options, ComboTolerance->currentIndex());
    const std::optional<app::GenerationFenetre> generation = genererHorsInterface(options);
    if (!generation) return;
    const app::ResultatGeneration& resultat = generation->resultat;
    // A generation that gives no key leaves the former key and report in place. With a new key the
    // old report goes at once, so that a failure of the new report, rethrown below, cannot leave
    // m_rapport describing another key.
    if (resultat.cle) {
        m_cle = resultat.cle;
        m_rapport.reset();
    }
    if (resultat.message) m_boites.Message(*resultat.message);
    if (resultat.texte) showArbre(*resultat.texte);
    if (!resultat.cle) return;
    // The report of the key just shown: its summary on the status line, and in the
    // report window when that is open.
    if (generation->erreurRapport) std::rethrow_exception(generation->erreurRapport);
    m_rapport = generation->rapport;
    StatusLabel->setText(QString::fromStdString(analyse::ResumeRapport(*m_rapport)));
    if (m_formRapport && m_formRapport->isVisible()) m_formRapport->Afficher(*m_rapport, m_regional.separateurDecimal);
}

// Runs the generation on a worker thread and waits in a nested event loop, so the caller sees an
// ordinary blocking call while the window still draws and answers. Returns nothing when cancelled,
// and rethrows on this thread what the worker threw.
std::optional<app::GenerationFenetre> TForm1::genererHorsInterface(const app::OptionsGeneration& options) {
    // Nothing else may start, nor change the table that the generation reads, until it
    // ends; closing the window cancels it first.
    QWidget* const bande[] = {BoutonAnnuler, LabelGeneration, BarreGeneration, StatusLabel};
    // Only controls that were enabled are noted, so that the end does not enable one that was
    // already disabled. The guarded pointers turn null if a control is destroyed while the loop
    // runs. Dialogs are children too, but are windows and are skipped.
    std::vector<QPointer<QWidget>> bloques;
    for (QWidget* c : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!c->isWindow() && c->isEnabled() && std::find(std::begin(bande), std::end(bande), c) == std::end(bande))
            bloques.emplace_back(c);
    // Noted before the controls are disabled, because disabling the focused one takes its focus
    // away.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    for (QWidget* c : bloques) c->setEnabled(false);
    QWidget* const fenetre = window();
    // The filter catches the window's closing, which must wait: the worker still reads the table
    // and uses variables of this function.
    fenetre->installEventFilter(this);
    m_arretGeneration.emplace();

    std::optional<app::GenerationFenetre> resultat;
    std::exception_ptr erreur;
    {
        // The loop is declared before the worker, so it is destroyed after it: leaving this block
        // first joins the thread, which therefore never posts to a dead loop and has finished
        // writing resultat and erreur before they are read.
        QEventLoop boucle;
        // The loop is the timer's context: when the generation ends before the delay, the loop's
        // destruction cancels the timer and the band never flashes up.
        QTimer::singleShot(app::DelaiIndicateurGeneration, &boucle, [this] {
            LabelGeneration->setText(QString::fromUtf8(app::TexteGenerationEnCours));
            BoutonAnnuler->setEnabled(true);
            for (QWidget* w : {static_cast<QWidget*>(BoutonAnnuler), static_cast<QWidget*>(LabelGeneration),
                               static_cast<QWidget*>(BarreGeneration)})
                w->show();
        });
        // Once the build has counted its specimens, the bar says how many have reached a
        // leaf. The stop request travels with the options, as the progress count does.
        app::OptionsGeneration suivie = options;
        suivie.construction.progression = std::make_shared<tree::Progression>();
        suivie.construction.arret = m_arretGeneration->get_token();
        QTimer avancement;
        connect(&avancement, &QTimer::timeout, this, [this, progression = suivie.construction.progression] {
            // A total of zero means that the count is not known yet, so the bar stays busy and the
            // division is avoided. Afterwards it counts in thousandths: 30 specimens placed out of
            // 120 give 250.
            const std::size_t total = progression->total;
            if (total == 0) return;
            BarreGeneration->setRange(0, 1000);
            BarreGeneration->setValue(static_cast<int>(1000.0 * static_cast<double>(progression->places) /
                                                       static_cast<double>(total)));
        });
        avancement.start(100);
        std::atomic<bool> finie = false;
        // An exception may not leave a thread's function, since that would end the program; it is
        // carried over in erreur instead.
        std::jthread travail([&] {
            try {
                resultat = m_generation(m_ds, suivie, m_regional);
            } catch (...) {
                erreur = std::current_exception();
            }
            // The flag is set before the loop is told to quit. The other way round, the loop could
            // return, find the flag still false, start again and never be woken.
            finie = true;
            QMetaObject::invokeMethod(&boucle, &QEventLoop::quit, Qt::QueuedConnection);
        });
        // The loop draws the window and takes "Annuler" until the generation has ended.
        while (!finie) boucle.exec();
    }

    // A stop that came once the generation had ended cancels it all the same: the user
    // asked for the window as it was.
    const bool annulee = m_arretGeneration->stop_requested() || (resultat && resultat->annulee);
    m_arretGeneration.reset();
    fenetre->removeEventFilter(this);
    for (QWidget* w : {static_cast<QWidget*>(BoutonAnnuler), static_cast<QWidget*>(LabelGeneration),
                       static_cast<QWidget*>(BarreGeneration)})
        w->hide();
    // Back to the busy display, ready for the next generation.
    BarreGeneration->setRange(0, 0);
    for (QWidget* c : bloques)
        if (c) c->setEnabled(true);
    // After the controls are enabled again, because a disabled control refuses the focus.
    if (focus) focus->setFocus();
    // The closing that was put off is asked for again from the event loop, once this call has
    // unwound. By then m_arretGeneration is empty and the filter removed, so nothing holds it
    // back. The exchange clears the request for the next generation.
    if (std::exchange(m_fermerApresGeneration, false)) QTimer::singleShot(0, fenetre, &QWidget::close);
    // Cancellation is tested before the error, so an exception from a generation the user gave up
    // is dropped.
    if (annulee) {
        // Whatever the generation got to, the window stays as it was before it.
        StatusLabel->setText(QString::fromUtf8(app::MessageGenerationAnnulee));
        return std::nullopt;
    }
    if (erreur) std::rethrow_exception(erreur);
    return resultat;
}

// Only asks for the stop: the worker ends when it notices the request, and genererHorsInterface
// then restores the window. The button is disabled until the band is next shown. Outside a
// generation nothing happens.
void TForm1::AnnulerClick() {
    if (!m_arretGeneration) return;
    m_arretGeneration->request_stop();
    LabelGeneration->setText(QString::fromUtf8(app::TexteAnnulationEnCours));
    BoutonAnnuler->setEnabled(false);
}

void TForm1::showArbre(const std::string& cle) {
    // The editor breaks lines itself; TexteMemo2 puts the CR LF back.
    QString texte = QString::fromStdString(cle);
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Memo2->setPlainText(texte);
}

std::string TForm1::TexteMemo2() const {
    // toPlainText would turn no-break spaces into spaces; the raw text keeps every
    // character and separates the lines with U+2029.
    QString texte = Memo2->document()->toRawText();
    texte.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return texte.toStdString();
}

void TForm1::Button4Click() { QGuiApplication::clipboard()->setText(QString::fromStdString(TexteMemo2())); }

// Saves what Memo2 holds now, with the user's edits, and so needs no kept key; ExporterClick does
// the opposite.
void TForm1::Button5Click() {
    const std::optional<std::string> chemin = m_boites.FichierAEnregistrer(m_dossier);
    if (!chemin) return;
    const app::ResultatEnregistrement r = app::EnregistrerTexte(*chemin, TexteMemo2());
    annoncerEcrit(app::MessageEnregistre, r);
}

// The box says it is written; the status line says it too, with the characters the code
// page lacked.
void TForm1::annoncerEcrit(const char* message, const app::ResultatEnregistrement& r) {
    m_boites.Message(message);
    const std::string remplaces = app::TexteCaracteresRemplaces(r.caracteresRemplaces);
    StatusLabel->setText(QString::fromStdString(std::string(message) + (remplaces.empty() ? "" : " " + remplaces)));
}

// The kept key, never the edited text: every format from the tree of the last generation.
void TForm1::ExporterClick() {
    if (!m_cle) {
        m_boites.Message(app::MessageAucuneCle);
        return;
    }
    const std::optional<ChoixExport> choix =
        m_boites.FichierAExporter(m_dossier, app::NomExportPropose(m_fichierTable));
    if (!choix) return;
    // The format is settled from the path and the choice, and the path is then completed from the
    // format. The question comes after both, so that it concerns the very file that will be
    // written.
    const app::FormatExport format = app::FormatDuChemin(choix->chemin, choix->format);
    const std::string chemin = app::CheminExport(choix->chemin, format);
    if (const auto question = app::QuestionAvantDEcrire(chemin); question && !m_boites.Question(*question)) return;
    const app::Provenance provenance{m_fichierTable, app::DateDuJour()};
    std::string contenu = app::ContenuExport(*m_cle, format, provenance, m_regional.separateurDecimal);
    if (format == app::FormatExport::Pdf) {
        const QByteArray pdf = PdfDeLaCle(contenu);
        // The PDF replaces the content it was made from. The length is given explicitly because
        // PDF data may contain zero bytes, at which a plain C string would stop.
        contenu.assign(pdf.constData(), static_cast<std::size_t>(pdf.size()));
    }
    const app::ResultatEnregistrement r = app::EnregistrerExport(chemin, format, contenu);
    annoncerEcrit(app::MessageExporte, r);
}

void TForm1::ImprimerClick() {
    if (!m_cle) {
        m_boites.Message(app::MessageAucuneCle);
        return;
    }
    QPrinter imprimante(QPrinter::HighResolution);
    // The page size and name are set before the choice of printer, so they act as starting values
    // for it. Nothing is printed if the choice is declined.
    imprimante.setPageSize(QPageSize(QPageSize::A4));
    imprimante.setDocName(QStringLiteral("Clé d'identification"));
    if (!m_boites.ChoisirImprimante(imprimante)) return;
    const app::Provenance provenance{m_fichierTable, app::DateDuJour()};
    ImprimerLaCle(app::ContenuExport(*m_cle, app::FormatExport::Html, provenance, m_regional.separateurDecimal),
                  imprimante);
}

void TForm1::Button7Click() {
    // With no measure in the table there are no thresholds to set, and the dialog does not open.
    if (!m_ds.mesures.empty()) m_form2->exec();
}

void TForm1::Button8Click() {
    m_boites.OuvrirDocument(CheminDocumentation(QDir::currentPath(), QCoreApplication::applicationDirPath()));
}

void TForm1::RapportClick() {
    if (!m_rapport) {
        m_boites.Message(app::MessageAucuneCle);
        return;
    }
    // The report window is made on first use and then kept; generer refreshes it while it is
    // visible, and an import hides it.
    if (!m_formRapport) m_formRapport = new TFormRapport(this);
    m_formRapport->Afficher(*m_rapport, m_regional.separateurDecimal);
    m_formRapport->show();
    m_formRapport->raise();
    m_formRapport->activateWindow();
}

void TForm1::IdentifierClick() {
    if (!m_cle) {
        m_boites.Message(app::MessageAucuneCle);
        return;
    }
    // The dialog receives the kept key itself and is modal, so no import or generation can be
    // started from this window while it is open.
    DialogueIdentification dialogue(m_cle, m_boites, m_regional.separateurDecimal, this);
    dialogue.exec();
}

bool TForm1::ComboBox1KeyPress(const QKeyEvent& Key) { return tapeUnCaractere(Key); }

bool TForm1::ComboBox2KeyPress(const QKeyEvent& Key) { return tapeUnCaractere(Key); }

bool TForm1::eventFilter(QObject* objet, QEvent* evenement) {
    // Closing during a generation becomes a cancellation: the event is refused and the wish noted,
    // and genererHorsInterface closes the window once the worker has ended.
    if (evenement->type() == QEvent::Close && objet == window() && m_arretGeneration) {
        m_fermerApresGeneration = true;
        AnnulerClick();
        evenement->ignore();
        return true;
    }
    // Filters are installed while the window is being built: a selector may not exist yet.
    const auto dans = [objet](const QComboBox* c) { return c && (objet == c || objet == c->lineEdit()); };
    if (evenement->type() == QEvent::KeyPress) {
        const auto& touche = static_cast<const QKeyEvent&>(*evenement);
        // Returning true discards the key before the selector or its edit field sees it.
        if (dans(ComboBox1)) return ComboBox1KeyPress(touche);
        if (dans(ComboBox2)) return ComboBox2KeyPress(touche);
    }
    // Text composed by an input method is typed too.
    if (evenement->type() == QEvent::InputMethod && (dans(ComboBox1) || dans(ComboBox2))) return true;
    // Drags over the two memos and the search field come by this way; those over the window itself
    // come by the drag and drop handlers below.
    if (deposer(evenement)) return true;
    return QWidget::eventFilter(objet, evenement);
}

void TForm1::resizeEvent(QResizeEvent* evenement) {
    QWidget::resizeEvent(evenement);
    // Nothing has moved before the first resizing: every control is at its default place.
    if (m_places.empty()) {
        // The places are recorded once, by direct children only: controls inside a group move with
        // it. Windows such as the dialogs have places of their own and are left out.
        for (QWidget* controle : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!controle->isWindow()) m_places.emplace_back(controle, controle->geometry());
    }
    const QRect memo2 = std::find_if(m_places.begin(), m_places.end(), [this](const auto& p) {
                            return p.first == Memo2;
                        })->second;
    // Each place is computed from the default one, never from the current one, so repeated
    // resizing adds up no drift. Grown by 100 by 50, Memo2 goes from 774 by 481 to 874 by 531, and
    // Button7 from y 548 to 598.
    const QSize agrandissement = size() - TailleParDefaut;
    for (const auto& [controle, place] : m_places)
        if (controle) controle->setGeometry(PlaceAgrandie(place, memo2, agrandissement));
}

bool TForm1::focusNextPrevChild(bool suivant) {
    // The format group is one stop of the tab order, on its checked item, as a radio group is
    // elsewhere on the desktop; the arrow keys move within it.
    const auto item = [this](const QWidget* w) {
        return w && qobject_cast<const QAbstractButton*>(w) &&
               m_itemsRadioGroup1->buttons().contains(static_cast<QAbstractButton*>(const_cast<QWidget*>(w)));
    };
    // Where the focus was must be read before the base class moves it, since entering the group
    // and leaving it are treated differently.
    const bool depuisLeGroupe = item(QApplication::focusWidget());
    if (!QWidget::focusNextPrevChild(suivant)) return false;
    if (!item(QApplication::focusWidget())) return true;
    if (depuisLeGroupe) {
        // Leaving the group: steps on past its remaining items. Going back from "Botanique" may
        // land on "Arbre", and one more step then reaches CheckBox2. The bound on the count ends
        // the loop even if no other control takes the focus.
        for (qsizetype i = 0; i < m_itemsRadioGroup1->buttons().size() && item(QApplication::focusWidget()); ++i)
            QWidget::focusNextPrevChild(suivant);
    } else if (QAbstractButton* coche = m_itemsRadioGroup1->checkedButton()) {
        // Entering from either side goes to the checked item, whichever item the base class
        // reached first.
        coche->setFocus(suivant ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    return true;
}

namespace {

// The one local file a drag carries, if it carries exactly that.
std::optional<QString> fichierGlisse(const QMimeData* donnees) {
    if (!donnees || !donnees->hasUrls() || donnees->urls().size() != 1) return std::nullopt;
    const QUrl url = donnees->urls().constFirst();
    // A folder is a local URL too, but cannot be imported, so it is refused here.
    if (!url.isLocalFile() || QFileInfo(url.toLocalFile()).isDir()) return std::nullopt;
    return url.toLocalFile();
}

}  // namespace

// Returns true when the event has been dealt with, accepted or refused, and false when the usual
// handling should go on, as for a drag of plain text.
bool TForm1::deposer(QEvent* evenement) {
    // Files are never dropped into a text as their names: one file opens, several are refused.
    const auto type = evenement->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    // An import would replace the table that the worker is reading, so every drag is refused until
    // the generation has ended.
    if (m_arretGeneration) {
        evenement->ignore();
        return true;
    }
    // The enter and move events derive from QDropEvent, so the cast holds for all three types.
    auto* depot = static_cast<QDropEvent*>(evenement);
    if (!depot->mimeData() || !depot->mimeData()->hasUrls()) return false;
    const std::optional<QString> fichier = fichierGlisse(depot->mimeData());
    if (!fichier) {
        depot->ignore();
        return true;
    }
    // Entering and moving must be accepted as well, or Qt would never deliver the drop; the file
    // is opened on the drop alone. No button is involved, so Executer is called here directly.
    depot->acceptProposedAction();
    if (type == QEvent::Drop)
        Executer(m_boites, [&] { OuvrirFichierCSV(QFile::encodeName(*fichier).toStdString()); });
    return true;
}

void TForm1::dragEnterEvent(QDragEnterEvent* evenement) {
    if (!deposer(evenement)) QWidget::dragEnterEvent(evenement);
}

void TForm1::dragMoveEvent(QDragMoveEvent* evenement) {
    if (!deposer(evenement)) QWidget::dragMoveEvent(evenement);
}

void TForm1::dropEvent(QDropEvent* evenement) {
    if (!deposer(evenement)) QWidget::dropEvent(evenement);
}

void TForm1::FormDestroy() {
    // The key and its report go before the table that they refer to.
    m_cle.reset();
    m_rapport.reset();
    m_ds = dataset::Dataset{};
}

}  // namespace morvane::ui
