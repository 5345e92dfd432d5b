// The HTML key laid out by Qt on numbered A4 pages: as a PDF document, or on a printer.
#pragma once

#include <QByteArray>
#include <string>

class QPrinter;

namespace morvane::ui {

// The bytes of a PDF file: A4 pages, each numbered at its foot.
QByteArray PdfDeLaCle(const std::string& html);

// Sends the same pages to the printer as it is set up (its dialog already shown).
void ImprimerLaCle(const std::string& html, QPrinter& imprimante);

}  // namespace morvane::ui
