// These tests export the kept key: they check the formats and paths, the contents drawn
// from the key's own options, and the files written. The golden driver compares whole exports.
#include "app/exportation.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/commande_import.h"
#include "app/generation.h"
#include "support/fichiers.h"
#include "text/codepage.h"

namespace morvane::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// MORVANE_SOURCE_DIR has to be a string literal, because it is joined to the path by literal
// concatenation.
const std::string Iris = MORVANE_SOURCE_DIR "/examples/iris.csv";
// The folder part is there to be searched for: the header test expects iris.csv in the page and
// /chemin/vers nowhere in it.
const Provenance ProvenanceIris{"/chemin/vers/iris.csv", 2025y / 12 / 15};

// A failed import is recorded with EXPECT_TRUE, since the ASSERT macros return void and cannot be
// used in a function that returns a value. The test then goes on with whatever the dataset holds,
// so read the first failure before the later ones.
dataset::Dataset Importer(const std::string& chemin) {
    dataset::Dataset ds;
    EXPECT_TRUE(ImporterFichier(ds, chemin, text::Regional{",", "fr"}).reussi);
    return ds;
}

// Sets the four options that these tests vary and leaves the others at their defaults. An empty f
// stands for a generation where no format was chosen, which the text export has to handle.
std::shared_ptr<const CleGeneree> Cle(const dataset::Dataset& ds, tree::Methode m, std::optional<Format> f, bool regrouper,
                                      bool equivalents) {
    OptionsGeneration o;
    o.regles.methode = m;
    o.format = f;
    o.regles.regrouperEspeces = regrouper;
    o.caracteresEquivalents = equivalents;
    return ConstruireCle(ds, o);
}

// A known extension wins over the chosen filter, whatever its case, and the path is then kept as
// typed: cle.HTM with Dot chosen gives Html and stays cle.HTM. Otherwise the choice stands and its
// extension is appended, even after a dot that names no format: cle.v2 with Dot becomes
// cle.v2.dot. A dot in a folder name does not count, as the last row checks.
TEST(FormatsExport, ExtensionDuNomPuisFiltreChoisi) {
    const struct {
        const char* chemin;
        FormatExport choisi, attendu;
        const char* cheminFinal;
    } cas[] = {
        {"cle.html", FormatExport::Svg, FormatExport::Html, "cle.html"},
        {"cle.HTM", FormatExport::Dot, FormatExport::Html, "cle.HTM"},
        {"arbre.svg", FormatExport::Html, FormatExport::Svg, "arbre.svg"},
        {"cle.pdf", FormatExport::Html, FormatExport::Pdf, "cle.pdf"},
        {"arbre.gv", FormatExport::Html, FormatExport::Dot, "arbre.gv"},
        {"Output.csv", FormatExport::Html, FormatExport::Texte, "Output.csv"},
        {"cle", FormatExport::Svg, FormatExport::Svg, "cle.svg"},
        {"cle", FormatExport::Texte, FormatExport::Texte, "cle.csv"},
        {"cle.v2", FormatExport::Dot, FormatExport::Dot, "cle.v2.dot"},
        {"/dossier.html/cle", FormatExport::Pdf, FormatExport::Pdf, "/dossier.html/cle.pdf"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.chemin);
        // The format found here, not the one chosen, goes on to CheminExport, as the two calls are
        // meant to be chained.
        const FormatExport f = FormatDuChemin(c.chemin, c.choisi);
        EXPECT_EQ(f, c.attendu);
        EXPECT_EQ(CheminExport(c.chemin, f), c.cheminFinal);
    }
}

TEST(ContenuExport, OptionsDeLaGenerationDansLEnTete) {
    const dataset::Dataset ds = Importer(Iris);
    // The key is a temporary held by its shared_ptr until the end of the full expression, so the
    // reference stays valid for the whole call.
    const std::string html =
        ContenuExport(*Cle(ds, tree::Methode::C45, Format::Arbre, false, false), FormatExport::Html, ProvenanceIris, ",");
    for (const char* attendu : {
             "<dt>Fichier</dt><dd><bdi>iris.csv</bdi></dd>",
             "<dt>Méthode</dt><dd>C4.5 (rapport de gain)</dd>",
             "<dt>Format de la clé de sortie</dt><dd>Arbre</dd>",
             "<dt>Les espèces ne doivent apparaître que dans un endroit de la clé</dt><dd>non</dd>",
             "<dt>Inclure les caractères équivalents</dt><dd>non</dd>",
             "<div class=\"arbre\">",
         })
        EXPECT_NE(html.find(attendu), std::string::npos) << attendu;
    EXPECT_EQ(html.find("/chemin/vers"), std::string::npos) << "only the file's name is published";
}

TEST(ContenuExport, EcartsDeLaGenerationPasCeuxDuJour) {
    dataset::Dataset ds = Importer(Iris);
    // The key must be built before minecarts changes. Built after, it would take 42 as its own
    // threshold and the checks below would fail.
    const auto cle = Cle(ds, tree::Methode::CART, Format::Botanique, true, true);
    ds.minecarts[0] = 42;  // The thresholds dialog edits it after the generation.
    const std::string html = ContenuExport(*cle, FormatExport::Html, ProvenanceIris, ",");
    // The searches include the cell's tags, so a 42 elsewhere in the page, or inside a longer
    // number, does not count.
    EXPECT_NE(html.find("<td class=\"nombre\">0,387</td>"), std::string::npos);
    EXPECT_EQ(html.find("<td class=\"nombre\">42</td>"), std::string::npos);
}

TEST(ContenuExport, TexteIdentiqueALaCleAffichee) {
    const dataset::Dataset ds = Importer(Iris);
    // Both formats are tried because the export must follow the one stored in the key: TexteCle is
    // given the format explicitly, while ContenuExport has to find it itself.
    for (const auto format : {Format::Arbre, Format::Botanique}) {
        const auto cle = Cle(ds, tree::Methode::CART, format, false, true);
        EXPECT_EQ(ContenuExport(*cle, FormatExport::Texte, ProvenanceIris, ","), TexteCle(*cle, format, ","));
    }
    // When no format was chosen at the generation, nothing was shown, and the text export is the key.
    const auto sansFormat = Cle(ds, tree::Methode::CART, std::nullopt, false, true);
    // With no stored format, the text falls back to Botanique.
    EXPECT_EQ(ContenuExport(*sansFormat, FormatExport::Texte, ProvenanceIris, ","),
              TexteCle(*sansFormat, Format::Botanique, ","));
}

TEST(EnregistrerExport, TexteEnWindows1252LesAutresEnUtf8) {
    const dataset::Dataset ds = Importer(Iris);
    const auto cle = Cle(ds, tree::Methode::CART, Format::Botanique, true, true);
    const essai::DossierTemporaire dossier;
    for (const auto format : {FormatExport::Html, FormatExport::Svg, FormatExport::Dot, FormatExport::Texte}) {
        const std::string contenu = ContenuExport(*cle, format, ProvenanceIris, ",");
        // The same name without extension serves each format, so the encoding can come from the
        // format argument alone, and each pass must fully replace the file of the one before.
        const fs::path chemin = dossier / "export";
        EnregistrerExport(chemin.string(), format, contenu);
        EXPECT_EQ(essai::LireFichier(chemin), format == FormatExport::Texte ? text::EncoderCodePage(contenu) : contenu);
    }
    // Binary bytes (a PDF) go through unchanged.
    const std::string octets("%PDF-1.4\n\x00\xFF\xE2\x86\x92\n", 14);
    // The bytes were given an explicit length because the zero byte would end a plain literal. E2
    // 86 92 is an arrow in UTF-8, which Windows-1252 lacks, so a text conversion applied here
    // would alter the file.
    EnregistrerExport((dossier / "cle.pdf").string(), FormatExport::Pdf, octets);
    EXPECT_EQ(essai::LireFichier(dossier / "cle.pdf"), octets);
}

TEST(EnregistrerExport, CaracteresHorsWindows1252ComptesDansLeTexteSeul) {
    // Two species are written in Hebrew. The text file shows "?" for them, and the UTF-8
    // formats keep them whole.
    const essai::DossierTemporaire dossier;
    std::string csv = "genre;espece;a;b;c\n";
    // Even rows are Rosa canina with a = 0, 2, up to 10; odd rows are the Hebrew species with a =
    // 11, 13, up to 21. One threshold on a therefore separates them, while b and c are constant
    // and cannot.
    for (int i = 0; i < 12; ++i)
        csv += std::string(i % 2 ? "ורד;ספרדי" : "Rosa;canina") + ";" + std::to_string(i % 2 * 10 + i) + ";1;1\n";
    const dataset::Dataset ds = Importer(dossier.Ecrire("hebreu.csv", csv).string());
    const auto cle = Cle(ds, tree::Methode::CART, Format::Botanique, true, true);
    // The 8 is the 3 letters of the genus plus the 5 of the species, written once in the text; the
    // space between them exists in Windows-1252.
    const struct {
        FormatExport format;
        std::size_t remplaces;
    } cas[] = {{FormatExport::Texte, 8}, {FormatExport::Html, 0}, {FormatExport::Svg, 0}, {FormatExport::Dot, 0}};
    for (const auto& c : cas) {
        const std::string contenu = ContenuExport(*cle, c.format, ProvenanceIris, ",");
        const fs::path chemin = dossier / "export";
        EXPECT_EQ(EnregistrerExport(chemin.string(), c.format, contenu).caracteresRemplaces, c.remplaces);
        if (c.format != FormatExport::Texte) {
            EXPECT_EQ(essai::LireFichier(chemin), contenu);
        }
    }
}

TEST(QuestionAvantDEcrire, SeulementQuandLeCheminEstPris) {
    const essai::DossierTemporaire dossier;
    const fs::path libre = dossier / "clé.html", pris = dossier.Ecrire("pris.svg", "x");
    // The target does not exist, so a test that follows links would call the path free. The link
    // itself has to be looked at.
    fs::create_symlink(dossier / "absent", dossier / "lien");
    EXPECT_FALSE(QuestionAvantDEcrire(libre.string()));
    EXPECT_EQ(QuestionAvantDEcrire(pris.string()), "Le fichier « pris.svg » existe déjà.\rVoulez-vous le remplacer ?");
    EXPECT_TRUE(QuestionAvantDEcrire((dossier / "lien").string())) << "a dangling link is something at the path";
    EXPECT_TRUE(QuestionAvantDEcrire(dossier.chemin().string())) << "so is a folder";
}

TEST(NomExportPropose, DuNomDeLaTable) {
    // The folder and the old extension are dropped; an empty table name falls back to cle.
    EXPECT_EQ(NomExportPropose("/données/iris.csv"), "iris.html");
    EXPECT_EQ(NomExportPropose("roses"), "roses.html");
    EXPECT_EQ(NomExportPropose(""), "cle.html");
}

}  // namespace
}  // namespace morvane::app
