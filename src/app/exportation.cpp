// Exporting the kept key: every format is written from the tree of the last generation.
#include "app/exportation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "app/sauvegarde.h"
#include "render/arbre_dot.h"
#include "render/arbre_svg.h"
#include "render/cle_html.h"
#include "render/couplets.h"
#include "text/nombre.h"

namespace morvane::app {

namespace {

// Turns a kept key into the contents of an export, then saves them in a separate call. One list
// ties formats to extensions and serves to infer a format from a path, to complete a path and to
// find a description. The contents are made in memory, either as the key's text or from couplets
// worked out once and handed to a renderer. The same format must be given to both calls, since it
// also decides how the contents are written.
std::string Extension(const std::string& chemin) {
    std::string e = std::filesystem::path(chemin).extension().string();
    // The parameter is unsigned char because std::tolower is undefined for the negative values
    // that a plain char can take with accented bytes.
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return e.empty() ? e : e.substr(1);
}

const DescriptionFormat& Description(FormatExport format) {
    for (const DescriptionFormat& d : FormatsExport())
        if (d.format == format) return d;
    // A format absent from the list gets the first entry, so the caller always has a valid
    // reference.
    return FormatsExport().front();
}

const char* OuiNon(bool b) { return b ? "oui" : "non"; }

// A share as a percentage, as the user gives it: the product by 100 is rounded to a
// billionth, so that 7 % reads "7 %" and not the binary product's last digits.
std::string Pourcentage(double part, std::string_view separateur) {
    return text::TexteNombre(std::round(part * 100 * 1e9) / 1e9, separateur) + " %";
}

render::EnTeteExport EnTete(const CleGeneree& cle, const Provenance& provenance, std::string_view separateur) {
    const OptionsGeneration& o = cle.options;
    render::EnTeteExport e;
    e.fichier = std::filesystem::path(provenance.fichier).filename().string();
    e.methode = o.regles.methode == tree::Methode::CART ? "CART (indice de Gini)" : "C4.5 (rapport de gain)";
    e.options = {
        {"Format de la clé de sortie", o.format == Format::Arbre ? "Arbre" : "Botanique"},
        {"Les espèces ne doivent apparaître que dans un endroit de la clé", OuiNon(o.regles.regrouperEspeces)},
        {"Inclure les caractères équivalents", OuiNon(o.caracteresEquivalents)},
    };
    // Only a tolerant key says so: the exact key's page stays as it always was.
    if (o.regles.tolerance > 0) e.options.emplace_back("Tolérance", Pourcentage(o.regles.tolerance, separateur));
    // These are the gaps stored with the key at its build, not the table's current ones.
    e.ecarts = o.regles.ecarts;
    e.date = provenance.date;
    return e;
}

}  // namespace

const std::vector<DescriptionFormat>& FormatsExport() {
    // The order matters: the first entry is the fallback of Description, and the first extension
    // of each entry is the one CheminExport appends. Being static, the list outlives the
    // references handed out.
    static const std::vector<DescriptionFormat> formats = {
        {FormatExport::Html, "Page HTML", {"html", "htm"}},
        {FormatExport::Svg, "Image SVG de l'arbre", {"svg"}},
        {FormatExport::Pdf, "Document PDF", {"pdf"}},
        {FormatExport::Dot, "Graphe DOT (Graphviz)", {"dot", "gv"}},
        {FormatExport::Texte, "Texte de la clé (Windows-1252)", {"csv", "txt"}},
    };
    return formats;
}

// A known extension wins over the chosen format: "cle.HTM" gives Html even if Svg was chosen,
// while "cle.xml" keeps the choice.
FormatExport FormatDuChemin(const std::string& chemin, FormatExport choisi) {
    const std::string e = Extension(chemin);
    for (const DescriptionFormat& d : FormatsExport())
        for (const char* x : d.extensions)
            if (e == x) return d.format;
    return choisi;
}

std::string CheminExport(const std::string& chemin, FormatExport format) {
    const DescriptionFormat& d = Description(format);
    const std::string e = Extension(chemin);
    for (const char* x : d.extensions)
        if (e == x) return chemin;
    // The extension is added and never replaces another: for Svg, "cle.v2" becomes "cle.v2.svg"
    // and "cle.html" becomes "cle.html.svg".
    return chemin + "." + d.extensions.front();
}

std::string ContenuExport(const CleGeneree& cle, FormatExport format, const Provenance& provenance,
                          std::string_view separateur) {
    // Text leaves early because TexteCle does its own rendering and needs no couplets here.
    // Options without a format give the botanical layout.
    if (format == FormatExport::Texte) return TexteCle(cle, cle.options.format.value_or(Format::Botanique), separateur);
    const std::vector<std::string>& mesures = cle.table->mesures;
    const std::vector<render::Couplet> couplets =
        render::CoupletsDeLaCle(cle.arbre.get(), cle.specimens, mesures, cle.options.caracteresEquivalents,
                                cle.options.regles, ParallelismeCle(cle));
    const render::CleAExporter a{cle.arbre.get(), couplets, mesures, separateur};
    switch (format) {
        case FormatExport::Svg: return render::ArbreSvg(a);
        case FormatExport::Dot: return render::ArbreDot(a);
        // Html and Pdf both arrive here, so the contents returned for Pdf are the HTML page. An
        // unset format compares unequal to Arbre, which agrees with the "Botanique" that EnTete
        // writes.
        default: return render::CleHtml(a, EnTete(cle, provenance, separateur), cle.options.format == Format::Arbre);
    }
}

ResultatEnregistrement EnregistrerExport(const std::string& chemin, FormatExport format, std::string_view contenu) {
    if (format == FormatExport::Texte) return EnregistrerTexte(chemin, contenu);
    EnregistrerOctets(chemin, contenu);
    return {};
}

std::string NomExportPropose(const std::string& fichierTable) {
    // The folder and the last extension are dropped: "data/flore.csv" proposes "flore.html", and
    // an empty path proposes "cle.html".
    const std::string nom = std::filesystem::path(fichierTable).stem().string();
    return (nom.empty() ? "cle" : nom) + ".html";
}

std::optional<std::string> QuestionAvantDEcrire(const std::string& chemin) {
    std::error_code erreur;
    // symlink_status does not follow links, so a link whose target is gone still counts as an
    // existing file and raises the question. The error code keeps a failed lookup from throwing.
    if (!std::filesystem::exists(std::filesystem::symlink_status(chemin, erreur))) return std::nullopt;
    return QuestionRemplacer(chemin);
}

std::string QuestionRemplacer(const std::string& chemin) {
    return "Le fichier « " + std::filesystem::path(chemin).filename().string() +
           " » existe déjà.\rVoulez-vous le remplacer ?";
}

std::chrono::year_month_day DateDuJour() {
    const std::time_t maintenant = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own structure, so no buffer is shared between threads. Its
    // years count from 1900 and its months from 0, hence the two additions: 125 and 0 give January
    // 2025.
    localtime_r(&maintenant, &local);
    return std::chrono::year{local.tm_year + 1900} / std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)} /
           std::chrono::day{static_cast<unsigned>(local.tm_mday)};
}

}  // namespace morvane::app
