// "Exporter…" and "Imprimer…": the kept key in every format, the question before a
// file is replaced, the PDF and the print dialog, all through the fake boxes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include <filesystem>

#include "app/cle_generee.h"
#include "app/exportation.h"
#include "app/sauvegarde.h"
#include "support/fichiers.h"
#include "text/codepage.h"
#include "ui/fenetre_de_test.h"

namespace morvane::ui {
namespace {

namespace fs = std::filesystem;

const std::string Iris = MORVANE_SOURCE_DIR "/examples/iris.csv";

// Iris with CART, species not grouped: a key of 16 couplets.
void Generer(Fenetre& w) {
    importer(w, Iris);
    controle<QCheckBox>(w.form, "CheckBox1")->setChecked(false);
    cliquer(w.form, "Button6");
    ASSERT_TRUE(w.form.Cle());
}

std::string Exporter(Fenetre& w, const fs::path& chemin, app::FormatExport filtre) {
    w.boites.oublier();
    w.boites.aExporter.push_back(ChoixExport{chemin.string(), filtre});
    cliquer(w.form, "BoutonExporter");
    return essai::LireFichier(chemin);
}

// What the kept key gives in a format, dated today as the window dates it.
std::string Attendu(const Fenetre& w, app::FormatExport format) {
    return app::ContenuExport(*w.form.Cle(), format, {Iris, app::DateDuJour()}, ",");
}

TEST(Exporter, BoutonsSousMemo2DansLaPlaceLibre) {
    Fenetre w;
    const struct {
        const char* nom;
        QRect geometrie;
        const char* texte;
    } boutons[] = {{"BoutonExporter", {1200, 620, 80, 25}, "Exporter…"}, {"BoutonImprimer", {1289, 620, 80, 25}, "Imprimer…"}};
    for (const auto& b : boutons) {
        SCOPED_TRACE(b.nom);
        const QPushButton* bouton = controle<QPushButton>(w.form, b.nom);
        ASSERT_TRUE(bouton);
        EXPECT_EQ(bouton->geometry(), b.geometrie);
        EXPECT_EQ(bouton->text(), QString::fromUtf8(b.texte));
        for (const QWidget* autre : w.form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (autre == bouton || !autre->isVisibleTo(&w.form)) continue;
            EXPECT_FALSE(autre->geometry().intersects(bouton->geometry())) << autre->objectName().toStdString();
        }
    }
}

TEST(Exporter, AvantToutArbreIlNYAPasDeCle) {
    Fenetre w;
    for (const char* bouton : {"BoutonExporter", "BoutonImprimer"}) {
        w.boites.oublier();
        cliquer(w.form, bouton);
        EXPECT_EQ(w.boites.messages, std::vector<std::string>{app::MessageAucuneCle}) << bouton;
    }
    EXPECT_TRUE(w.boites.nomsProposes.empty());
    EXPECT_EQ(w.boites.dialoguesImpression, 0);
    EXPECT_TRUE(w.boites.rapports.empty());
}

TEST(Exporter, ChaqueFormatDeLaCleGardeePasDuTexteModifie) {
    Fenetre w;
    Generer(w);
    const essai::DossierTemporaire dossier;
    // The text as shown, saved the specified way before anything is edited.
    w.boites.aEnregistrer.push_back((dossier / "Output.csv").string());
    cliquer(w.form, "Button5");
    ASSERT_EQ(w.boites.messages.back(), app::MessageEnregistre);
    controle<QPlainTextEdit>(w.form, "Memo2")->setPlainText(QStringLiteral("clé retouchée à la main"));

    const struct {
        const char* nom;  // typed without an extension: the filter's is added
        app::FormatExport format;
        const char* fichier;
    } cas[] = {{"cle", app::FormatExport::Html, "cle.html"},
               {"arbre", app::FormatExport::Svg, "arbre.svg"},
               {"graphe", app::FormatExport::Dot, "graphe.dot"},
               {"texte", app::FormatExport::Texte, "texte.csv"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.fichier);
        Exporter(w, dossier / c.nom, c.format);
        const std::string obtenu = essai::LireFichier(dossier / c.fichier);
        const std::string attendu = Attendu(w, c.format);
        EXPECT_EQ(obtenu, c.format == app::FormatExport::Texte ? text::EncoderCodePage(attendu) : attendu);
        EXPECT_EQ(obtenu.find("retouchée"), std::string::npos);
        EXPECT_EQ(w.boites.messages, std::vector<std::string>{app::MessageExporte});
        EXPECT_EQ(w.boites.nomsProposes, std::vector<std::string>{"iris.html"});
        EXPECT_TRUE(w.boites.questions.empty());
    }
    // The text format is the file "Enregistrer la clé sous" writes, byte for byte.
    EXPECT_EQ(essai::LireFichier(dossier / "texte.csv"), essai::LireFichier(dossier / "Output.csv"));
    EXPECT_NE(essai::LireFichier(dossier / "cle.html").find("<dt>Fichier</dt><dd><bdi>iris.csv</bdi></dd>"),
              std::string::npos);
}

TEST(Exporter, LExtensionDuNomPrimeSurLeFiltre) {
    Fenetre w;
    Generer(w);
    const essai::DossierTemporaire dossier;
    const std::string svg = Exporter(w, dossier / "arbre.svg", app::FormatExport::Html);
    EXPECT_EQ(svg, Attendu(w, app::FormatExport::Svg));
}

TEST(Exporter, OptionsDeLaGenerationPasCellesDuMoment) {
    Fenetre w;
    Generer(w);
    // Changed after the generation: the export still says how the key was made.
    controle<QCheckBox>(w.form, "CheckBox1")->setChecked(true);
    controle<QCheckBox>(w.form, "CheckBox2")->setChecked(false);
    controle<QRadioButton>(w.form, "RadioGroup1_0")->setChecked(true);
    const essai::DossierTemporaire dossier;
    const std::string html = Exporter(w, dossier / "cle.html", app::FormatExport::Html);
    for (const char* attendu : {"<dt>Méthode</dt><dd>CART (indice de Gini)</dd>",
                                "<dt>Format de la clé de sortie</dt><dd>Botanique</dd>",
                                "<dt>Les espèces ne doivent apparaître que dans un endroit de la clé</dt><dd>non</dd>",
                                "<dt>Inclure les caractères équivalents</dt><dd>oui</dd>", "<ul class=\"equivalents\">"})
        EXPECT_NE(html.find(attendu), std::string::npos) << attendu;
}

TEST(Exporter, DemandeAvantDeRemplacer) {
    Fenetre w;
    Generer(w);
    const essai::DossierTemporaire dossier;
    const fs::path cible = dossier.Ecrire("cle.dot", "ancien");

    // Non: the file stays as it was, and nothing says it was exported.
    w.boites.reponses = {false};
    EXPECT_EQ(Exporter(w, cible, app::FormatExport::Dot), "ancien");
    EXPECT_EQ(w.boites.questions, std::vector<std::string>{app::QuestionRemplacer(cible.string())});
    EXPECT_TRUE(w.boites.messages.empty());

    // Oui: replaced.
    w.boites.reponses = {true};
    EXPECT_EQ(Exporter(w, cible, app::FormatExport::Dot), Attendu(w, app::FormatExport::Dot));
    EXPECT_EQ(w.boites.messages, std::vector<std::string>{app::MessageExporte});

    // The name gets its extension first, and the question is about that file.
    dossier.Ecrire("arbre.svg", "ancien");
    w.boites.reponses = {false};
    Exporter(w, dossier / "arbre", app::FormatExport::Svg);
    EXPECT_EQ(w.boites.questions, std::vector<std::string>{app::QuestionRemplacer((dossier / "arbre.svg").string())});
    EXPECT_EQ(essai::LireFichier(dossier / "arbre.svg"), "ancien");
}

TEST(Exporter, EchecDEcritureRapporte) {
    Fenetre w;
    Generer(w);
    const essai::DossierTemporaire dossier;
    const fs::path chemin = dossier / "absent" / "cle.html";
    w.boites.oublier();
    w.boites.aExporter.push_back(ChoixExport{chemin.string(), app::FormatExport::Html});
    cliquer(w.form, "BoutonExporter");
    ASSERT_EQ(w.boites.rapports.size(), 1u);
    EXPECT_EQ(w.boites.rapports[0].rfind("Impossible de créer le fichier \"" + chemin.string() + "\".", 0), 0u)
        << w.boites.rapports[0];
    EXPECT_TRUE(w.boites.messages.empty());
}

TEST(Exporter, LeTexteCompteLesCaracteresRemplaces) {
    // A species in Hebrew: the text file gets "?" and the status line says how many.
    Fenetre w;
    const essai::DossierTemporaire dossier;
    std::string csv = "genre;espece;a;b;c\n";
    for (int i = 0; i < 12; ++i)
        csv += std::string(i % 2 ? "ורד;ספרדי" : "Rosa;canina") + ";" + std::to_string(i % 2 * 10 + i) + ";1;1\n";
    importer(w, dossier.Ecrire("hebreu.csv", csv).string());
    cliquer(w.form, "Button6");
    ASSERT_TRUE(w.form.Cle());
    Exporter(w, dossier / "cle.csv", app::FormatExport::Texte);
    EXPECT_EQ(w.boites.messages, std::vector<std::string>{app::MessageExporte});
    EXPECT_EQ(controle<QLabel>(w.form, "StatusLabel")->text(),
              QString::fromUtf8("Exporté ! 8 caractères absents de Windows-1252 ont été remplacés par « ? »."));
    // The UTF-8 formats keep every character: nothing to add.
    Exporter(w, dossier / "cle.html", app::FormatExport::Html);
    EXPECT_EQ(controle<QLabel>(w.form, "StatusLabel")->text(), QString::fromUtf8("Exporté !"));
}

TEST(Exporter, AnnulerNeFaitRien) {
    Fenetre w;
    Generer(w);
    w.boites.oublier();
    cliquer(w.form, "BoutonExporter");  // no answer queued: the dialog is cancelled
    EXPECT_EQ(w.boites.nomsProposes.size(), 1u);
    EXPECT_TRUE(w.boites.messages.empty());
    EXPECT_TRUE(w.boites.rapports.empty());
}

TEST(Exporter, UneImportationOublieLaCle) {
    Fenetre w;
    Generer(w);
    importer(w, Iris);
    w.boites.oublier();
    cliquer(w.form, "BoutonExporter");
    EXPECT_EQ(w.boites.messages, std::vector<std::string>{app::MessageAucuneCle});
}

// The PDF's pages as pdftotext reads them, one string per page.
std::vector<std::string> PagesDuPdf(const fs::path& pdf) {
    const essai::DossierTemporaire dossier;
    const fs::path texte = dossier / "pages.txt";
    const std::string commande = "pdftotext -layout '" + pdf.string() + "' '" + texte.string() + "'";
    EXPECT_EQ(std::system(commande.c_str()), 0) << commande;
    std::vector<std::string> pages;
    std::string tout = essai::LireFichier(texte);
    for (std::size_t debut = 0, fin; (fin = tout.find('\f', debut)) != std::string::npos; debut = fin + 1)
        pages.push_back(tout.substr(debut, fin - debut));
    return pages;
}

// Each page ends with its number.
void VerifierPagesNumerotees(const std::vector<std::string>& pages) {
    ASSERT_GE(pages.size(), 2u);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        std::string page = pages[i];
        while (!page.empty() && std::isspace(static_cast<unsigned char>(page.back()))) page.pop_back();
        const std::string numero = std::to_string(i + 1);
        EXPECT_TRUE(page.ends_with(numero)) << "page " << numero << " ends with: " << page.substr(page.size() - 40);
    }
}

TEST(Exporter, PdfDeLaCleEnPagesA4Numerotees) {
    Fenetre w;
    Generer(w);
    const essai::DossierTemporaire dossier;
    Exporter(w, dossier / "cle", app::FormatExport::Pdf);
    const std::string pdf = essai::LireFichier(dossier / "cle.pdf");
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_NE(pdf.find("/MediaBox [0 0 595"), std::string::npos) << "A4";
    const std::vector<std::string> pages = PagesDuPdf(dossier / "cle.pdf");
    VerifierPagesNumerotees(pages);
    ASSERT_FALSE(pages.empty());
    EXPECT_NE(pages[0].find("Clé d'identi"), std::string::npos);  // "fi" may come out as one ligature
    EXPECT_NE(pages[0].find("Iris setosa"), std::string::npos);
}

TEST(Imprimer, ParLeDialogueDImpression) {
    Fenetre w;
    Generer(w);
    const essai::DossierTemporaire dossier;
    // Cancelled: nothing printed.
    cliquer(w.form, "BoutonImprimer");
    EXPECT_EQ(w.boites.dialoguesImpression, 1);
    // Accepted, the printer set to a file: the key's pages, numbered.
    w.boites.imprimerVers = (dossier / "imprime.pdf").string();
    cliquer(w.form, "BoutonImprimer");
    EXPECT_EQ(w.boites.dialoguesImpression, 2);
    EXPECT_TRUE(w.boites.rapports.empty());
    VerifierPagesNumerotees(PagesDuPdf(dossier / "imprime.pdf"));
}

}  // namespace
}  // namespace morvane::ui
