// Exporting the kept key: the formats, what each file holds, and writing it.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cle_generee.h"
#include "app/sauvegarde.h"

namespace morvane::app {

inline constexpr const char* MessageExporte = "Exporté !";

// Pdf is the HTML key laid out on pages by the window; the core gives its HTML.
enum class FormatExport { Html, Svg, Pdf, Dot, Texte };

struct DescriptionFormat {
    FormatExport format;
    const char* libelle;                   // as the save dialog lists it
    std::vector<const char*> extensions;   // the first is added to a name that has none
};

// In the order of the save dialog's filters.
const std::vector<DescriptionFormat>& FormatsExport();

// The format a path asks for: its extension when it is one of a format's, otherwise the
// format chosen in the dialog.
FormatExport FormatDuChemin(const std::string& chemin, FormatExport choisi);

// The path with the format's first extension added when it has no extension of that format.
std::string CheminExport(const std::string& chemin, FormatExport format);

// What the title block of an HTML export says of the key.
struct Provenance {
    std::string fichier;  // the table's path or name; only its last component is shown
    std::chrono::year_month_day date;
};

// The file's text for every format but Pdf (for Pdf: the HTML to lay out), from the kept
// key with the options of its generation, never from an edited text. Html, Svg and Dot
// are UTF-8; Texte is the key text of the window, in UTF-8 until EnregistrerExport writes
// it. Errors of the rendering are thrown.
std::string ContenuExport(const CleGeneree& cle, FormatExport format, const Provenance& provenance,
                          std::string_view separateur);

// Writes through the shared save: Texte in Windows-1252 as "Enregistrer la clé sous"
// does (with the count of characters it had to replace), every other format as its bytes
// are. Throws ErreurCreation.
ResultatEnregistrement EnregistrerExport(const std::string& chemin, FormatExport format, std::string_view contenu);

// The name the export dialog proposes: the table's name with ".html" ("iris.html"), or
// "cle.html" when there is no table name.
std::string NomExportPropose(const std::string& fichierTable);

// The question to ask before writing: when something is already at the path, whether to
// replace it; nothing when the path is free.
std::optional<std::string> QuestionAvantDEcrire(const std::string& chemin);
std::string QuestionRemplacer(const std::string& chemin);

// Today's date in the local time zone.
std::chrono::year_month_day DateDuJour();

}  // namespace morvane::app
