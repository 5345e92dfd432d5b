// Build tool: lays out docs/documentation.html as "Documentation Morvane.pdf", with the
// iris example computed by the program's own commands and its tree drawn from the SVG export.
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextDocument>
#include <QTextStream>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

#include "analyse/choix_tolerance.h"
#include "analyse/lot.h"
#include "analyse/rapport.h"
#include "app/cle_generee.h"
#include "app/commande_import.h"
#include "app/exportation.h"
#include "app/generation.h"
#include "app/identification.h"
#include "app/rapport_cle.h"
#include "dataset/dataset.h"
#include "text/nombre.h"
#include "text/regional.h"

namespace {

using namespace morvane;

// Fills the @MARK@ places of an HTML guide with results worked out from iris.csv, then prints the
// guide as a PDF. main() reads the template, imports the table once and passes it to helpers that
// build keys, reports, validations and a tree picture. enPre() makes a listing fit for
// preformatted HTML: one kind of line end, none trailing, TABs as spaces, special characters
// escaped. A failure in a helper is thrown, and main() turns it into a message and exit code 1.
// The output file is touched only when no mark is left unfilled.
QString enPre(const std::string& texte) {
    QString t = QString::fromStdString(texte);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (t.endsWith(QLatin1Char('\n'))) t.chop(1);
    if (t.startsWith(QLatin1Char('\n'))) t.remove(0, 1);
    // A TAB in a <pre> would jump to a distant stop; four spaces keep the listing compact.
    t.replace(QLatin1Char('\t'), QStringLiteral("    "));
    return t.toHtmlEscaped();
}

// Text of one key, or an exception with the generator's own message when it gives none. The
// tolerance defaults to 0, the exact key.
std::string cle(const dataset::Dataset& ds, tree::Methode methode, app::Format format, bool equivalents, bool regrouper,
                const std::string& separateur, double tolerance = 0) {
    app::OptionsGeneration options;
    options.regles.methode = methode;
    options.regles.tolerance = tolerance;
    options.format = format;
    options.caracteresEquivalents = equivalents;
    options.regles.regrouperEspeces = regrouper;
    const app::ResultatGeneration r = app::Generer(ds, options, separateur);
    if (!r.texte) throw std::runtime_error(r.message.value_or("pas de texte"));
    return *r.texte;
}

QString tableauEcarts(const dataset::Dataset& ds, const std::string& separateur) {
    QString html =
        QStringLiteral("<table border=\"1\" cellspacing=\"0\"><tr><th>Caractère</th><th>Écart minimal</th></tr>");
    // Stops at the shorter list. Both values go in through one arg() call, so a "%2" inside a
    // character's name is not taken for a place to fill.
    for (std::size_t i = 0; i < ds.mesures.size() && i < ds.minecarts.size(); ++i)
        html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                    .arg(QString::fromStdString(ds.mesures[i]).toHtmlEscaped(),
                         QString::fromStdString(text::TexteNombre(ds.minecarts[i], separateur)));
    return html + QStringLiteral("</table>");
}

// Shared by the identification, the validation and the drawing, so the three speak of the same
// kind of key.
app::OptionsGeneration sansRegroupement() {
    app::OptionsGeneration options;
    options.regles.regrouperEspeces = false;
    return options;
}

// The lines of `morvane-cli identify`, as a table: a line of the command is too wide for the page.
QString tableauIdentification(const dataset::Dataset& ds, const std::string& chemin, const text::Regional& regional) {
    const app::TableAIdentifier a = app::LireTableAIdentifier(chemin, ds.mesures, regional);
    if (a.rejet) throw std::runtime_error(*a.rejet);
    const dataset::Dataset& autres = a.table;
    const auto cle = app::ConstruireCle(ds, sansRegroupement());
    // `cle` owns the tree passed here as a raw pointer, so it has to stay in scope while `prete`
    // is in use.
    const analyse::CleIdentification prete = analyse::PreparerCle(cle->arbre.get(), cle->specimens, ds.mesures);
    const analyse::ResultatLot lot = analyse::IdentifierLot(prete, autres.specimens);
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\"><tr><th>Ligne</th><th>Espèce proposée</th>"
                                  "<th>Chemin</th><th>Signalements</th></tr>");
    for (const analyse::SpecimenIdentifie& s : lot.specimens) {
        // One TAB-separated line per specimen. trimmed() takes off the line end, and with it the
        // TABs of empty last fields.
        const QStringList champs = QString::fromStdString(
                                       analyse::TexteSpecimen(prete, lot, s, ds.mesures, regional.separateurDecimal))
                                       .trimmed()
                                       .split(QLatin1Char('\t'));
        html += QStringLiteral("<tr>");
        // Four cells in any case: a field missing from a short line gives an empty cell, and
        // fields past the fourth are dropped.
        for (int i = 0; i < 4; ++i)
            html += QStringLiteral("<td>%1</td>").arg(i < champs.size() ? champs[i].toHtmlEscaped() : QString());
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table><p>") +
           QString::fromStdString(analyse::TexteTotaux(lot)).trimmed().toHtmlEscaped() + QStringLiteral("</p>");
}

app::OptionsGeneration avecTolerance(double tolerance) {
    app::OptionsGeneration options;
    options.regles.tolerance = tolerance;
    return options;
}

// One section of the report's text: its title line and the lines up to the blank line that ends it.
std::string sectionDuRapport(const std::string& rapport, const std::string& titre) {
    // Newlines on both sides make the title match a whole line and not a mention within one; the
    // first line of the text cannot match.
    const std::size_t debut = rapport.find("\n" + titre + "\n");
    if (debut == std::string::npos) throw std::runtime_error("le rapport n'a pas de section « " + titre + " »");
    const std::size_t fin = rapport.find("\n\n", debut + 1);
    // Skips the newline before the title and stops short of the blank line: with debut = 2 and fin
    // = 6, substr(3, 3) takes characters 3 to 5. With no blank line after it, the section runs to
    // the end of the text.
    return rapport.substr(debut + 1, fin == std::string::npos ? std::string::npos : fin - debut - 1);
}

// The pairs that the automatic choice tried on the iris, as the report's lines give them,
// laid out with a row for each tolerance and a column for each gap factor, so that the
// table fits in a third of a page. Each cell gives the accuracy and, in parentheses, the
// couplets; the chosen pair is in bold.
QString tableauEssais(const app::CleGeneree& cle, const std::string& separateur) {
    // Lists keep the order of first appearance. The map sorts its keys as text, which would put
    // "10 %" before "5 %".
    QStringList tolerances, facteurs;
    QMap<QString, QMap<QString, QString>> cellules;
    const QStringList lignes = QString::fromStdString(analyse::TexteEssais(cle.essais, cle.essaiChoisi, separateur))
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& ligne : lignes) {
        // A star in the first column marks the chosen pair; mid(1) then drops that column, star or
        // not.
        const bool choisi = ligne.startsWith(QLatin1Char('*'));
        const QStringList champs = ligne.mid(1).trimmed().split(QLatin1Char('\t'));
        // The header line of the text has no number in its first field.
        if (champs.size() != 5 || champs[0].isEmpty() || !champs[0].front().isDigit()) continue;
        if (!tolerances.contains(champs[0])) tolerances << champs[0];
        if (!facteurs.contains(champs[1])) facteurs << champs[1];
        // Fields 4 and 2 are the accuracy and the couplets: with 96 and 3 the cell reads "96 (3)".
        // Escaped here, before the bold tags go round it.
        const QString texte = QStringLiteral("%1 (%2)").arg(champs[4], champs[2]).toHtmlEscaped();
        cellules[champs[0]][champs[1]] = choisi ? QStringLiteral("<b>%1</b>").arg(texte) : texte;
    }
    // Also catches a change in the text's layout that makes all its lines fail the test above.
    if (tolerances.isEmpty()) throw std::runtime_error("aucun essai de tolérance");
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\"><tr><th rowspan=\"2\">Tolérance</th>"
                                  "<th colspan=\"%1\">Facteur des écarts</th></tr><tr>")
                       .arg(facteurs.size());
    for (const QString& f : facteurs) html += QStringLiteral("<th>%1</th>").arg(f.toHtmlEscaped());
    html += QStringLiteral("</tr>");
    for (const QString& t : tolerances) {
        html += QStringLiteral("<tr><td>%1</td>").arg(t.toHtmlEscaped());
        // value() gives an empty string for a pair that was not listed, so the row keeps its
        // width.
        for (const QString& f : facteurs) html += QStringLiteral("<td>%1</td>").arg(cellules[t].value(f));
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

std::string validation(const dataset::Dataset& ds, const app::OptionsGeneration& options, const std::string& separateur) {
    return analyse::TexteValidation(app::Valider(ds, options, {}), separateur);
}

// The SVG tree that "Exporter…" writes, drawn by Qt SVG into a picture for the guide.
QImage dessinArbre(const dataset::Dataset& ds, const app::OptionsGeneration& options, const std::string& separateur) {
    const auto cle = app::ConstruireCle(ds, options);
    const std::string svg = app::ContenuExport(*cle, app::FormatExport::Svg, {"iris.csv", {}}, separateur);
    QSvgRenderer rendu(QByteArray::fromStdString(svg));
    if (!rendu.isValid()) throw std::runtime_error("SVG de l'arbre illisible");
    // Twice the picture's own size, for a sharp print.
    QImage image(rendu.defaultSize() * 2, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the white has to go in before the drawing.
    image.fill(Qt::white);
    QPainter peintre(&image);
    // Scales the drawing to the whole picture: an SVG of 300 x 200 fills 600 x 400.
    rendu.render(&peintre);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    // Painting and text layout in Qt need the application object, so it is made first.
    QGuiApplication application(argc, argv);
    // The program's name plus three paths. Exit code 2 means wrong usage, 1 a failure later on.
    if (argc != 4) {
        std::fprintf(stderr, "usage : morvane_documentation SOURCE.html iris.csv SORTIE.pdf\n");
        return 2;
    }
    try {
        QFile source(QString::fromLocal8Bit(argv[1]));
        if (!source.open(QIODevice::ReadOnly)) throw std::runtime_error("source illisible");
        QString html = QString::fromUtf8(source.readAll());

        // The guide is written for French users: decimal comma, whatever the build machine says.
        const text::Regional francais = text::RegionalPour("fr_FR.UTF-8");
        // A reference into `francais`, which lives as long as the try block.
        const std::string& virgule = francais.separateurDecimal;
        dataset::Dataset ds;
        const app::ResultatImportCommande import = app::ImporterFichier(ds, argv[2], francais);
        if (!import.reussi) throw std::runtime_error("examples/iris.csv ne s'importe pas");

        // The import lets the file's text go once read: its first lines come from the file.
        QString debut;
        QFile exemple(QString::fromLocal8Bit(argv[2]));
        if (!exemple.open(QIODevice::ReadOnly)) throw std::runtime_error("examples/iris.csv illisible");
        // At most four lines. Line ends are taken off and one newline put back, so CRLF files and
        // a last line without an end give the same listing.
        for (int i = 0; i < 4 && !exemple.atEnd(); ++i)
            debut += QString::fromUtf8(exemple.readLine()).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')) +
                     QLatin1Char('\n');
        // The ellipsis falls on a line of its own, since `debut` ends with a newline.
        html.replace(QStringLiteral("@DEBUT_IRIS@"), enPre(debut.toStdString() + "…"));
        html.replace(QStringLiteral("@RESUME_IRIS@"),
                     QString::fromStdString(app::TexteResume(ds, import.cellulesNonNumeriques)).toHtmlEscaped());
        html.replace(QStringLiteral("@ECARTS_IRIS@"), tableauEcarts(ds, virgule));
        html.replace(QStringLiteral("@CLE_IRIS_CART@"),
                     enPre(cle(ds, tree::Methode::CART, app::Format::Botanique, true, true, virgule)));
        html.replace(QStringLiteral("@CLE_IRIS_SANS_REGROUPEMENT@"),
                     enPre(cle(ds, tree::Methode::CART, app::Format::Botanique, true, false, virgule)));
        {
            // The report of the window's default key, as the status line and the report window show it.
            const analyse::RapportCle rapport = app::RapportDeCle(*app::ConstruireCle(ds, app::OptionsGeneration{}), francais);
            html.replace(QStringLiteral("@RESUME_RAPPORT_IRIS@"),
                         QString::fromStdString(analyse::ResumeRapport(rapport)).toHtmlEscaped());
            html.replace(QStringLiteral("@RAPPORT_IRIS@"), enPre(analyse::TexteRapport(rapport, virgule)));
        }
        // Same settings as the first key, with 0.05 and then 0.10 as the tolerance.
        html.replace(QStringLiteral("@CLE_IRIS_TOLERANCE_5@"),
                     enPre(cle(ds, tree::Methode::CART, app::Format::Botanique, true, true, virgule, 0.05)));
        html.replace(QStringLiteral("@CLE_IRIS_TOLERANCE_10@"),
                     enPre(cle(ds, tree::Methode::CART, app::Format::Botanique, true, true, virgule, 0.10)));
        {
            const analyse::RapportCle rapport = app::RapportDeCle(*app::ConstruireCle(ds, avecTolerance(0.10)), francais);
            // The closing @ is part of the mark, so replacing @RESUME_RAPPORT_IRIS@ above left
            // this longer one whole.
            html.replace(QStringLiteral("@RESUME_RAPPORT_IRIS_10@"),
                         QString::fromStdString(analyse::ResumeRapport(rapport)).toHtmlEscaped());
            html.replace(QStringLiteral("@EXCEPTIONNELS_IRIS_10@"),
                         enPre(sectionDuRapport(analyse::TexteRapport(rapport, virgule),
                                                "Spécimens exceptionnels, à vérifier")));
        }
        {
            app::OptionsGeneration automatique;
            automatique.toleranceAutomatique = true;
            const auto choisie = app::ConstruireCle(ds, automatique);
            // at() throws if the index is out of range. The reference points into `choisie`, so it
            // is used within this block.
            const analyse::EssaiTolerance& retenu = choisie->essais.at(choisie->essaiChoisi);
            // The paragraph tags go with the mark, as a table may not stand inside a paragraph.
            html.replace(QStringLiteral("<p>@ESSAIS_TOLERANCE_IRIS@</p>"), tableauEssais(*choisie, virgule));
            html.replace(QStringLiteral("@CHOIX_TOLERANCE_IRIS@"),
                         QString::fromStdString(analyse::TexteTolerance(retenu.tolerance, virgule) +
                                                ", facteur des écarts " +
                                                text::TexteNombre(retenu.facteurEcarts, virgule)));
        }
        html.replace(QStringLiteral("@ARBRE_IRIS_C45@"),
                     enPre(cle(ds, tree::Methode::C45, app::Format::Arbre, false, true, virgule)));

        // The specimens to identify lie beside iris.csv.
        const std::string aIdentifier =
            QFileInfo(QString::fromLocal8Bit(argv[2])).dir().filePath(QStringLiteral("iris_a_identifier.csv")).toStdString();
        // The surrounding tags go too, for the result is a table and not a listing.
        html.replace(QStringLiteral("<pre>@IDENTIFICATION_IRIS@</pre>"), tableauIdentification(ds, aIdentifier, francais));
        html.replace(QStringLiteral("@VALIDATION_IRIS@"), enPre(validation(ds, app::OptionsGeneration{}, virgule)));
        html.replace(QStringLiteral("@VALIDATION_IRIS_SANS_REGROUPEMENT@"),
                     enPre(validation(ds, sansRegroupement(), virgule)));

        const QImage arbre = dessinArbre(ds, sansRegroupement(), virgule);
        // A name for the picture inside the document, given to it by addResource() below; no file
        // is read from it.
        const QUrl adresseArbre(QStringLiteral("morvane:arbre-iris.png"));
        // The width of the text column in the document's units; the picture keeps its proportions.
        constexpr int largeur = 480;
        // Height by integer arithmetic, multiplied first: for 1200 x 800, 480 * 800 / 1200 = 320,
        // where 800 / 1200 would give 0. max() keeps an empty picture from dividing by zero.
        html.replace(QStringLiteral("@ARBRE_IRIS_SVG@"),
                     QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\">")
                         .arg(adresseArbre.toString())
                         .arg(largeur)
                         .arg(largeur * arbre.height() / std::max(arbre.width(), 1)));

        // A mark that no example filled would be printed as it stands.
        const QRegularExpressionMatch reste = QRegularExpression(QStringLiteral("@[A-Z0-9_]+@")).match(html);
        // Checked before the old PDF is removed, so a run that fails up to here leaves it in
        // place.
        if (reste.hasMatch()) throw std::runtime_error("marque non remplie : " + reste.captured().toStdString());

        const QString sortie = QString::fromLocal8Bit(argv[3]);
        // Otherwise a PDF from an earlier run could satisfy the size check at the end.
        QFile::remove(sortie);
        {
            // The block ends the writer's life, which closes the file, before its size is read.
            QPdfWriter pdf(sortie);
            pdf.setTitle(QStringLiteral("Documentation Morvane"));
            pdf.setCreator(QStringLiteral("Morvane"));
            pdf.setPageSize(QPageSize(QPageSize::A4));
            pdf.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
            pdf.setResolution(300);
            QTextDocument document;
            // Under the same address as the image tag, so the layout finds the picture in memory.
            document.addResource(QTextDocument::ImageResource, adresseArbre, arbre);
            document.setHtml(html);
            document.print(&pdf);
        }
        // size() is 0 for a missing file as well as for an empty one.
        if (QFileInfo(sortie).size() == 0) throw std::runtime_error("PDF non écrit");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "morvane_documentation : %s\n", e.what());
        return 1;
    }
    return 0;
}
