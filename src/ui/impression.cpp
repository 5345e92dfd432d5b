// Laying out the HTML key with QTextDocument, which numbers the pages it prints when the
// document itself has no page size.
#include "ui/impression.h"

#include <QBuffer>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextDocument>

namespace morvane::ui {

namespace {

constexpr auto Titre = "Clé d'identification";

// Qt's rich text takes the widths of a table and its cells from HTML attributes only, not
// from the style sheet: the couplets' tables get them here, so that their columns line up
// across the page as a browser shows them.
QString MiseEnPageQt(const std::string& html) {
    QString texte = QString::fromStdString(html);
    texte.replace(QStringLiteral("<table class=\"couplet\">"), QStringLiteral("<table class=\"couplet\" width=\"100%\">"));
    texte.replace(QStringLiteral("<th scope=\"row\">"), QStringLiteral("<th scope=\"row\" width=\"12%\" align=\"left\">"));
    texte.replace(QStringLiteral("<td class=\"suite\">"), QStringLiteral("<td class=\"suite\" width=\"26%\" align=\"right\">"));
    return texte;
}

void Imprimer(const std::string& html, QPagedPaintDevice& sortie) {
    QTextDocument document;
    document.setHtml(MiseEnPageQt(html));
    document.print(&sortie);
}

}  // namespace

QByteArray PdfDeLaCle(const std::string& html) {
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&tampon);
        pdf.setTitle(QString::fromUtf8(Titre));
        pdf.setCreator(QStringLiteral("Morvane"));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        pdf.setResolution(300);
        Imprimer(html, pdf);
    }
    return octets;
}

void ImprimerLaCle(const std::string& html, QPrinter& imprimante) { Imprimer(html, imprimante); }

}  // namespace morvane::ui
