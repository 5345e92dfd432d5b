// Verbs that build a key: tree (the tree itself, one node a line) and key (its text, or
// its exports: HTML page, SVG and DOT tree).
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/exportation.h"
#include "cli/commun.h"
#include "text/nombre.h"

namespace morvane::cli {

namespace {

// Builds a key from a specimen table and writes it as one line per node, as text or as an export.
// Both verbs read their options before the import, so a bad value fails before the table is read,
// then go through Importer and ConstruireCle, render the result and write it. The tree is walked
// in preorder, each node before its left and then its right branch, so the depths alone are enough
// to rebuild it. The option structs are held by shared_ptr in the registered actions, because they
// are filled and read after registration has returned.
void ecrireNoeud(const tree::TNoeud& n, int profondeur, const std::string& sep, std::string& texte) {
    texte += std::to_string(profondeur);
    if (n.IsFeuille) {
        texte += "\tfeuille\t" + n.Espece + '\n';
        return;
    }
    // A test line gives the index as stored, without adding 1, and the threshold with the table's
    // decimal separator. A test node must have both children, which are dereferenced unchecked; a
    // root with two leaves gives depths 0, 1, 1.
    texte += "\ttest\t" + std::to_string(n.IndexCaractere) + '\t' + text::TexteNombre(n.Seuil, sep) + '\n';
    ecrireNoeud(*n.Gauche, profondeur + 1, sep, texte);
    ecrireNoeud(*n.Droite, profondeur + 1, sep, texte);
}

int arbre(const OptionsTable& t, const ArgumentsConstruction& c) {
    // This verb has no rendering options, so the defaults stand in for them.
    const app::OptionsGeneration options = LireOptionsGeneration(c, {});
    const auto table = Importer(t);
    const auto cle = ConstruireCle(*table, options, c);
    std::string texte;
    // The whole tree is gathered in one string before writing; nothing reaches standard output if
    // the import or the build fails.
    ecrireNoeud(*cle->arbre, 0, table->regional.separateurDecimal, texte);
    EcrireSortie(texte);
    return SortieOk;
}

struct OptionsCle {
    ArgumentsConstruction construction;
    OptionsRendu rendu;
    OptionsSortie sortie;
    std::string format = "key";
    std::optional<std::string> date;
};

// The format of the text, and the export that carries it when it is not the key's text.
struct FormatDemande {
    // Always set, even for an export: it is also the format put in the generation options before
    // the key is built.
    app::Format texte;
    std::optional<app::FormatExport> exportation;
};

// "html" and "html-tree" share one export and differ only by the text format, while "svg" and
// "dot" are paired with Botanique. An empty second member means plain text, which goes through
// --encoding.
FormatDemande LireFormat(const std::string& format) {
    if (format == "key") return {app::Format::Botanique, std::nullopt};
    if (format == "tree") return {app::Format::Arbre, std::nullopt};
    if (format == "html") return {app::Format::Botanique, app::FormatExport::Html};
    if (format == "html-tree") return {app::Format::Arbre, app::FormatExport::Html};
    if (format == "svg") return {app::Format::Botanique, app::FormatExport::Svg};
    if (format == "dot") return {app::Format::Botanique, app::FormatExport::Dot};
    throw ErreurUsage("--format attend key, tree, html, html-tree, svg ou dot");
}

// AAAA-MM-JJ, a real day.
std::chrono::year_month_day LireDate(const std::optional<std::string>& texte) {
    if (!texte) return app::DateDuJour();
    int a = 0;
    unsigned m = 0, j = 0;
    char reste = 0;
    // The final %c catches anything after the day, so "2024-02-01x" converts four fields and is
    // refused. The length of 10 refuses "2024-1-5", which also converts three. A refused text
    // gives a zero date, whose month 0 fails ok().
    const std::chrono::year_month_day date =
        std::sscanf(texte->c_str(), "%4d-%2u-%2u%c", &a, &m, &j, &reste) == 3 && texte->size() == 10
            ? std::chrono::year{a} / std::chrono::month{m} / std::chrono::day{j}
            : std::chrono::year_month_day{};
    // Also refuses well-formed dates that do not exist: "2024-02-30" converts correctly but is not
    // ok().
    if (!date.ok()) throw ErreurUsage("--date attend une date AAAA-MM-JJ : " + *texte);
    return date;
}

int cle(const OptionsTable& t, const OptionsCle& o) {
    app::OptionsGeneration options = LireOptionsGeneration(o.construction, o.rendu);
    const FormatDemande format = LireFormat(o.format);
    options.format = format.texte;
    // Called only for its exception: a wrong --encoding stops the verb before the import, even for
    // the exports that ignore the option.
    CodePage(o.sortie);
    const auto date = LireDate(o.date);
    const auto table = Importer(t);
    const auto cle = ConstruireCle(*table, options, o.construction);
    // A reference into the table, valid as long as the table is held.
    const std::string& separateur = table->regional.separateurDecimal;
    if (!format.exportation) {
        // The text format is the one already given to the build through options.format; the two
        // must agree.
        EcrireTexte(o.sortie, app::TexteCle(*cle, format.texte, separateur));
        return SortieOk;
    }
    // The exports are UTF-8 whatever --encoding says: they declare it themselves.
    const std::string contenu = app::ContenuExport(*cle, *format.exportation, {t.fichier, date}, separateur);
    // The same content goes either to a file, through the export's own save routine, or to
    // standard output. EcrireTexte is avoided because it would convert to the code page of
    // --encoding.
    if (o.sortie.chemin)
        app::EnregistrerExport(*o.sortie.chemin, *format.exportation, contenu);
    else
        EcrireSortie(contenu);
    return SortieOk;
}

}  // namespace

void AjouterVerbesCle(Verbes& verbes) {
    // One struct serves both verbs, which is possible because a command line runs a single verb.
    // Each CLI11 option writes to it only when given.
    const auto table = std::make_shared<OptionsTable>();

    // The tree verb has its own construction options; the key verb keeps its set inside
    // OptionsCle.
    const auto construction = std::make_shared<ArgumentsConstruction>();
    CLI::App& verbeArbre = AjouterVerbe(verbes, "tree",
                                        "l'arbre, un nœud par ligne : profondeur, puis « test », indice du "
                                        "caractère et seuil, ou « feuille » et espèce",
                                        [table, construction] { return arbre(*table, *construction); });
    AjouterOptionsTable(verbeArbre, *table);
    AjouterOptionsConstruction(verbeArbre, *construction);

    // The action captures this pointer by value, so the struct stays alive until the action has
    // run, along with the fields that CLI11 refers to.
    const auto options = std::make_shared<OptionsCle>();
    CLI::App& verbeCle = AjouterVerbe(verbes, "key", "la clé, comme la fenêtre la produit",
                                      [table, options] { return cle(*table, *options); });
    AjouterOptionsTable(verbeCle, *table);
    AjouterOptionsConstruction(verbeCle, options->construction);
    verbeCle
        .add_option("--format", options->format,
                    "key : la clé botanique numérotée (par défaut) ; tree : l'arbre indenté ; html : la clé en page "
                    "HTML ; html-tree : l'arbre indenté en page HTML ; svg : le dessin de l'arbre ; dot : l'arbre pour "
                    "Graphviz. Les pages et dessins sont en UTF-8, quel que soit --encoding")
        ->option_text("key|tree|html|html-tree|svg|dot");
    verbeCle.add_option("--date", options->date, "la date du bloc de titre de la page HTML (par défaut, aujourd'hui)")
        ->option_text("AAAA-MM-JJ");
    AjouterOptionsRendu(verbeCle, options->rendu);
    AjouterOptionsSortie(verbeCle, options->sortie);
}

}  // namespace morvane::cli
