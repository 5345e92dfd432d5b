// The iris exports opened in a real browser, headless Chromium: the HTML key and the SVG
// tree are drawn, and following the link "→ 2" lands on couplet 2.
#include <gtest/gtest.h>

#include <QImage>

#include "exports_essai.h"

namespace morvane::essai {
namespace {

const std::string Iris = MORVANE_SOURCE_DIR "/examples/iris.csv";

// The flags that let Chromium run as root on a machine without network, display or bus,
// each run with a new empty profile.
Execution Chromium(const DossierTemporaire& dossier, const std::string& arguments) {
    const fs::path profil = dossier / ("profil_" + std::to_string(std::rand()));
    fs::create_directories(profil);
    return Executer("/usr/bin/chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
                    "--disable-background-networking --disable-component-update --disable-sync "
                    "--hide-scrollbars --user-data-dir=" +
                        Guillemets(profil) + " " + arguments,
                    90);
}

std::string Url(const fs::path& p) { return "'file://" + p.string() + "'"; }

// Not blank: a good share of the pixels carry ink, and some of it is dark (text).
void VerifierDessine(const fs::path& png) {
    const QImage image = QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull()) << png;
    std::size_t encre = 0, sombre = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int gris = qGray(image.pixel(x, y));
            encre += gris < 200;
            sombre += gris < 80;
        }
    const double total = static_cast<double>(image.width()) * image.height();
    EXPECT_GT(encre / total, 0.005) << png;
    EXPECT_GT(sombre / total, 0.001) << png;
}

TEST(Navigateur, CleHtmlEtArbreSvgDessines) {
    const DossierTemporaire dossier;
    const Exports iris = ExporterTable(Iris);
    const fs::path page = dossier / "cle.html", image = dossier / "arbre.svg";
    std::ofstream(page, std::ios::binary) << iris.html;
    std::ofstream(image, std::ios::binary) << iris.svg;
    for (const fs::path& fichier : {page, image}) {
        SCOPED_TRACE(fichier.string());
        const fs::path png = dossier / (fichier.filename().string() + ".png");
        const Execution e =
            Chromium(dossier, "--window-size=1200,1000 --screenshot=" + Guillemets(png) + " " + Url(fichier));
        ASSERT_EQ(e.code, 0) << e.erreurs;
        VerifierDessine(png);
    }
}

TEST(Navigateur, LeLienVersDeuxMeneAuCoupletDeux) {
    // The key itself has no script: a copy of it gets one that clicks the link and says
    // which element is then the document's target, and where it stands in the window.
    const DossierTemporaire dossier;
    std::string html = ExporterTable(Iris).html;
    const std::string essai = R"(<script>
window.addEventListener('load', () => {
  const lien = Array.from(document.querySelectorAll('a')).find(a => a.textContent === '→ 2');
  let r = 'pas-de-lien';
  if (lien) {
    lien.click();
    const cible = document.querySelector(':target');
    r = cible ? 'cible=' + cible.id + ' haut=' + Math.round(cible.getBoundingClientRect().top) + ' numero=' +
                    cible.querySelector('th').textContent
              : 'aucune-cible';
  }
  const p = document.createElement('p');
  p.id = 'resultat-essai';
  p.textContent = r;
  document.body.appendChild(p);
});
</script>
)";
    html.replace(html.rfind("</body>"), 0, essai);
    const fs::path page = dossier / "cle.html";
    std::ofstream(page, std::ios::binary) << html;
    const Execution e = Chromium(dossier, "--window-size=1000,700 --dump-dom " + Url(page));
    ASSERT_EQ(e.code, 0) << e.erreurs;
    const std::size_t debut = e.sortie.find("<p id=\"resultat-essai\">");
    ASSERT_NE(debut, std::string::npos) << e.sortie.substr(0, 2000);
    const std::string resultat = e.sortie.substr(debut, e.sortie.find("</p>", debut) - debut);
    // Couplet 2, first line "2(1)", scrolled to the top of the window.
    EXPECT_EQ(resultat, "<p id=\"resultat-essai\">cible=c2 haut=0 numero=2(1)");
}

}  // namespace
}  // namespace morvane::essai
