// The exports read by real parsers and renderers: html5lib in strict mode for HTML, expat
// and librsvg for SVG, Graphviz for DOT; on iris and on a table of hostile labels.
#include <gtest/gtest.h>

#include <QImage>

#include "exports_essai.h"

namespace morvane::essai {
namespace {

// Three of the tests run every case of TousLesCas through outside programs: each writes one of the
// exported texts into a temporary folder, starts a command on it and judges the exit code and what
// was printed. HtmlFautifRefuse turns this round and damages a good page, to prove that the
// validator can say no. For SVG the rendered picture is also measured with PartEncree, since a
// well-formed file may still draw nothing.
const std::string Validateur = "/usr/bin/python3 '" MORVANE_SOURCE_DIR "/tests/render/valider_export.py'";
const std::string Iris = MORVANE_SOURCE_DIR "/examples/iris.csv";

// The share of pixels that are not (nearly) white.
double PartEncree(const QImage& image) {
    // A null image has no pixels, so the final division would be 0/0; returning 0 makes an
    // unreadable picture fail the caller's threshold.
    if (image.isNull()) return 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::size_t encre = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = rgb.pixel(x, y);
            // One dark channel is enough: pure red (255, 0, 0) counts as ink, while light grey
            // (210, 210, 210) does not.
            if (qRed(p) < 200 || qGreen(p) < 200 || qBlue(p) < 200) ++encre;
        }
    return static_cast<double>(encre) / (static_cast<double>(rgb.width()) * rgb.height());
}

struct Cas {
    const char* nom;
    Exports exports;
};

std::vector<Cas> TousLesCas(const DossierTemporaire& dossier) {
    const fs::path hostile = dossier / "hostile.csv";
    // The stream is a temporary, closed and flushed at the end of this statement, so the table is
    // complete on disk before ExporterTable gets its path.
    std::ofstream(hostile, std::ios::binary) << TableHostile();
    return {{"iris, clé", ExporterTable(Iris)},
            {"iris, arbre", ExporterTable(Iris, app::Format::Arbre)},
            {"hostile, clé", ExporterTable(hostile.string())},
            {"hostile, arbre", ExporterTable(hostile.string(), app::Format::Arbre)},
            {"iris, clé, tolérance de 10 %", ExporterTable(Iris, app::Format::Botanique, 0.1)},
            {"iris, arbre, tolérance de 10 %", ExporterTable(Iris, app::Format::Arbre, 0.1)},
            {"hostile, clé, tolérance de 10 %", ExporterTable(hostile.string(), app::Format::Botanique, 0.1)}};
}

TEST(ValidationExterne, HtmlStrictSansScriptNiLienMort) {
    const DossierTemporaire dossier;
    for (const Cas& c : TousLesCas(dossier)) {
        SCOPED_TRACE(c.nom);
        const fs::path page = dossier / "page.html";
        std::ofstream(page, std::ios::binary) << c.exports.html;
        const Execution e = Executer(Validateur + " html " + Guillemets(page));
        EXPECT_EQ(e.code, 0) << e.sortie << e.erreurs;
    }
}

TEST(ValidationExterne, HtmlFautifRefuse) {
    // The checks can fail: a stray end tag, a dead link and a script are each caught.
    const DossierTemporaire dossier;
    const std::string html = ExporterTable(Iris).html;
    const struct {
        std::string avant, apres, message;
    } fautes[] = {
        {"</header>", "</header></b>", "HTML invalide"},
        {"href=\"#c2\"", "href=\"#c99\"", "lien sans cible : #c99"},
        {"<main>", "<main><script>1</script>", "élément interdit : script"},
    };
    for (const auto& f : fautes) {
        // Each fault starts from a fresh copy, so its message cannot come from an earlier one.
        std::string fautif = html;
        // If the export no longer contains the searched text, find gives npos and replace throws,
        // so the test fails instead of checking an undamaged page.
        fautif.replace(fautif.find(f.avant), f.avant.size(), f.apres);
        const fs::path page = dossier / "faute.html";
        std::ofstream(page, std::ios::binary) << fautif;
        const Execution e = Executer(Validateur + " html " + Guillemets(page));
        EXPECT_EQ(e.code, 1);
        // Python also exits with 1 on an uncaught exception; the message shows that the intended
        // check refused the page.
        EXPECT_NE(e.sortie.find(f.message), std::string::npos) << e.sortie;
    }
}

TEST(ValidationExterne, SvgBienFormeEtDessineParLibrsvg) {
    const DossierTemporaire dossier;
    for (const Cas& c : TousLesCas(dossier)) {
        SCOPED_TRACE(c.nom);
        const fs::path image = dossier / "arbre.svg", png = dossier / "arbre.png";
        std::ofstream(image, std::ios::binary) << c.exports.svg;
        const Execution xml = Executer(Validateur + " svg " + Guillemets(image));
        EXPECT_EQ(xml.code, 0) << xml.sortie << xml.erreurs;
        const Execution rsvg = Executer("/usr/bin/rsvg-convert -o " + Guillemets(png) + " " + Guillemets(image));
        // Fatal, because the PNG path is reused: after a failed rendering, the previous case's
        // picture could be measured instead.
        ASSERT_EQ(rsvg.code, 0) << rsvg.erreurs;
        EXPECT_EQ(rsvg.erreurs, "");
        const QImage rendu(QString::fromStdString(png.string()));
        EXPECT_GT(rendu.width(), 100);
        // More than 1 % of the pixels must be inked: above 5000 for a 1000 by 500 picture.
        EXPECT_GT(PartEncree(rendu), 0.01);
    }
}

TEST(ValidationExterne, DotLuParGraphviz) {
    const DossierTemporaire dossier;
    for (const Cas& c : TousLesCas(dossier)) {
        SCOPED_TRACE(c.nom);
        const fs::path graphe = dossier / "arbre.dot", image = dossier / "graphviz.svg";
        std::ofstream(graphe, std::ios::binary) << c.exports.dot;
        const Execution dot = Executer("/usr/bin/dot -Tsvg -o " + Guillemets(image) + " " + Guillemets(graphe));
        EXPECT_EQ(dot.code, 0) << dot.erreurs;
        // Graphviz can print warnings and still exit with 0, so its error output must be empty
        // too.
        EXPECT_EQ(dot.erreurs, "");
        // What Graphviz drew is itself clean SVG: the labels stayed text.
        const Execution xml = Executer(Validateur + " svg " + Guillemets(image));
        EXPECT_EQ(xml.code, 0) << xml.sortie;
    }
}

}  // namespace
}  // namespace morvane::essai
