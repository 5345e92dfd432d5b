// The key, or the indented listing, as an HTML page that a browser shows and prints alone.
#include "render/cle_html.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "render/balisage.h"
#include "render/detail/nom_caractere.h"
#include "text/nombre.h"

namespace morvane::render {

using tree::TNoeud;

namespace {

// Screen and print in one sheet. A couplet never breaks across pages, and the page
// shows the couplet reached through a link.
constexpr const char* Style = R"(body { font-family: "DejaVu Serif", Georgia, serif; line-height: 1.4; color: #111; background: #fff; max-width: 52em; margin: 2em auto; padding: 0 1em; overflow-wrap: anywhere; }
h1 { font-size: 1.6em; margin-bottom: .2em; }
h2 { font-size: 1.25em; margin-top: 1.6em; border-bottom: 1px solid #999; }
dl.entete { display: grid; grid-template-columns: max-content auto; gap: .1em 1em; margin: 1em 0; }
dl.entete dt { font-weight: bold; }
dl.entete dd { margin: 0; }
table.ecarts { border-collapse: collapse; margin: .5em 0 1em; }
table.ecarts th, table.ecarts td { border: 1px solid #999; padding: .15em .6em; text-align: left; }
table.ecarts td.nombre { text-align: right; }
section.couplet { margin: 0 0 .6em; break-inside: avoid; page-break-inside: avoid; }
section.couplet:target { background: #fff3bf; }
table.couplet { width: 100%; border-collapse: collapse; table-layout: fixed; }
table.couplet th { width: 6em; text-align: left; vertical-align: top; font-weight: bold; padding: .1em .4em .1em 0; }
table.couplet td { vertical-align: top; padding: .1em 0; }
table.couplet td.suite { width: 14em; text-align: right; padding-left: 1em; }
a.depuis { font-weight: normal; margin-left: .1em; }
ul.equivalents { list-style: none; margin: .1em 0 .2em 1.5em; padding: 0; font-size: .92em; color: #333; }
div.arbre ul { list-style: none; margin: 0; padding-left: 1.6em; }
div.arbre > ul { padding-left: 0; }
div.arbre li { margin: .15em 0; }
div.arbre li:target { background: #fff3bf; }
ul.index { list-style: none; padding: 0; columns: 2; }
ul.index li { break-inside: avoid; }
p.vide { font-style: italic; }
a { color: #14508c; }
@page { size: A4; margin: 18mm 16mm; }
@media print {
  body { max-width: none; margin: 0; padding: 0; font-size: 10.5pt; }
  a { color: inherit; text-decoration: none; }
  h2 { break-after: avoid; page-break-after: avoid; }
  section.couplet:target, div.arbre li:target { background: none; }
}
)";

constexpr const char* Mois[] = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};

// Isolates the name's writing direction, so that a right-to-left name from the table cannot
// reorder the digits and punctuation around it. Since the result holds markup, it goes into
// element content and never into an attribute or the title.
std::string Nom(std::string_view texte) { return "<bdi>" + Echapper(texte) + "</bdi>"; }
std::string Espece(std::string_view texte) { return "<i>" + Nom(texte) + "</i>"; }

// Anchors by couplet number: "c3", and "c3a" / "c3b" for its two lines.
std::string Ancre(std::int32_t position) { return "c" + std::to_string(position + 1); }
// Positions count from 0 and anchors from 1: position 2 gives "c3a" for its first line and "c3b"
// for its second. Both the key and the listing put these ids on their lines, so the index can link
// to either form through this one function.
std::string AncreLigne(std::int32_t position, bool droite) { return Ancre(position) + (droite ? "b" : "a"); }

// A lead's range after its character's name, of digits, the decimal separator and
// punctuation, written as the key text writes it.
std::string Plage(const Cote& cote, std::string_view separateur) {
    std::string plage;
    // The appended text brings its own leading " dans ", or a single space in a tolerant key, so
    // callers join it straight to the name.
    AjouterPlageCote(plage, cote, separateur);
    return plage;
}

void AjouterEquivalents(std::string& html, const CleAExporter& cle, const Couplet& k, bool droite) {
    // Without this return, a couplet with no equivalents would get an empty list under each of its
    // lines.
    if (k.equivalents.empty()) return;
    html += "<ul class=\"equivalents\">";
    // One list serves both lines of the couplet: the characters are the same under each, and
    // droite selects which side's range is printed.
    for (const CaractereEquivalent& e : k.equivalents) {
        std::string plage;
        AjouterPlageEquivalent(plage, e, droite, k.tolerant, cle.separateur);
        html += "<li>-&gt; " + Nom(detail::NomCaractere(cle.mesures, e.caractere)) + plage + "</li>";
    }
    html += "</ul>";
}

// Where each species is named: the lines whose lead is a leaf of it, in key order.
struct EntreeIndex {
    // Kept as read from the tree, unescaped: the collator must compare the real letters, and
    // escaping happens when the index is written.
    std::string espece;
    std::vector<std::pair<std::int32_t, bool>> lignes;  // couplet's position, second line
};

// Sorted as a French reader looks them up (ICU's French collation), equal names in key order.
std::vector<EntreeIndex> Index(const std::vector<Couplet>& couplets) {
    std::vector<EntreeIndex> index;
    // Maps a name to its slot in index, which keeps the order of first appearance. The slots hold
    // only until the sort below moves the entries, so nothing may look them up after it.
    std::map<std::string, std::size_t> position;
    for (std::size_t i = 0; i < couplets.size(); ++i)
        for (const bool droite : {false, true}) {
            const TNoeud* enfant = CoteDe(couplets[i], droite).enfant;
            if (enfant == nullptr || !enfant->IsFeuille) continue;
            // The size is read before the entry is pushed, so a new name records the slot it is
            // about to fill: the first name gets 0, the second 1. Names are matched exactly, so
            // two spellings make two entries.
            const auto [it, nouveau] = position.try_emplace(enfant->Espece, index.size());
            if (nouveau) index.push_back({enfant->Espece, {}});
            // Couplets are visited in order, first line before second, so each species' lines are
            // already sorted. A species on both sides of couplet 3 gets both lines, shown as "3,
            // 3'".
            index[it->second].lignes.emplace_back(static_cast<std::int32_t>(i), droite);
        }
    UErrorCode statut = U_ZERO_ERROR;
    const std::unique_ptr<icu::Collator> ordre(icu::Collator::createInstance(icu::Locale::getFrench(), statut));
    // If ICU supplies no French collator, the index stays in order of first appearance rather than
    // failing the export.
    if (U_SUCCESS(statut) && ordre)
        std::stable_sort(index.begin(), index.end(), [&](const EntreeIndex& a, const EntreeIndex& b) {
            // A fresh status for each comparison: ICU functions do nothing when handed a status
            // that already holds an error.
            UErrorCode s = U_ZERO_ERROR;
            return ordre->compareUTF8(a.espece, b.espece, s) == UCOL_LESS;
        });
    return index;
}

void AjouterEnTete(std::string& html, const CleAExporter& cle, const EnTeteExport& entete) {
    const auto& d = entete.date;
    // The year takes at most 6 characters with its sign, the month and day at most 3 each even
    // when out of range; with two dashes and the final zero that makes 15.
    char iso[16];
    std::snprintf(iso, sizeof iso, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                  static_cast<unsigned>(d.day()));
    html += "<header>\n<h1>Clé d'identification</h1>\n<dl class=\"entete\">\n";
    html += "<dt>Fichier</dt><dd>" + Nom(entete.fichier) + "</dd>\n";
    html += "<dt>Méthode</dt><dd>" + Echapper(entete.methode) + "</dd>\n";
    for (const auto& [option, valeur] : entete.options)
        html += "<dt>" + Echapper(option) + "</dt><dd>" + Echapper(valeur) + "</dd>\n";
    html += "<dt>Date</dt><dd><time datetime=\"" + std::string(iso) + "\">" + DateEnFrancais(d) + "</time></dd>\n";
    html += "</dl>\n";
    html += "<table class=\"ecarts\">\n<caption>Écarts minimaux utilisés</caption>\n"
            "<thead><tr><th scope=\"col\">Caractère</th><th scope=\"col\">Écart minimal</th></tr></thead>\n<tbody>\n";
    // Stops at the shorter of the two lists, so a character without a recorded gap gets no row.
    for (std::size_t i = 0; i < cle.mesures.size() && i < entete.ecarts.size(); ++i)
        html += "<tr><td>" + Nom(cle.mesures[i]) + "</td><td class=\"nombre\">" +
                text::TexteNombre(entete.ecarts[i], cle.separateur) + "</td></tr>\n";
    html += "</tbody>\n</table>\n</header>\n";
}

// Only a test node has a couplet to link to, so a missing child and a leaf must be dealt with
// before cote.suivant is used. A suivant of 4 links to "#c5" and reads "→ 5".
std::string Suite(const Cote& cote) {
    if (cote.enfant == nullptr) return "→ [nil]";
    if (cote.enfant->IsFeuille) return "→ " + Espece(cote.enfant->Espece);
    return "<a href=\"#" + Ancre(cote.suivant) + "\">→ " + std::to_string(cote.suivant + 1) + "</a>";
}

void AjouterCle(std::string& html, const CleAExporter& cle) {
    for (std::size_t i = 0; i < cle.couplets.size(); ++i) {
        const Couplet& k = cle.couplets[i];
        const auto position = static_cast<std::int32_t>(i);
        const std::string nom = Nom(detail::NomCaractere(cle.mesures, k.caractere));
        html += "<section class=\"couplet\" id=\"" + Ancre(position) + "\">\n<table class=\"couplet\">\n";
        for (const bool droite : {false, true}) {
            const Cote cote = CoteDe(k, droite);
            // The back link goes on the first line only, and the first couplet has none, its
            // depuis being -1. If couplet 3 is reached from the second line of couplet 1, it shows
            // "(1)" but links to "#c1b", the exact line that leads there.
            html += "<tr id=\"" + AncreLigne(position, droite) + "\"><th scope=\"row\">" + NumeroDeBranche(std::int64_t{position} + 1, droite);
            // "3(1)": reached from couplet 1, as printed floras write it, linked back.
            if (!droite && k.depuis >= 0)
                html += "<a class=\"depuis\" href=\"#" + AncreLigne(k.depuis, k.depuisDroite) + "\">(" +
                        std::to_string(k.depuis + 1) + ")</a>";
            html += "</th><td class=\"texte\">" + nom + Plage(cote, cle.separateur);
            AjouterEquivalents(html, cle, k, droite);
            html += "</td><td class=\"suite\">" + Suite(cote) + "</td></tr>\n";
        }
        html += "</table>\n</section>\n";
    }
}

// The listing's walk written as nested lists: a test node is a list of its two branches,
// and each branch holds the list of what lies below it.
struct ListeImbriquee {
    const CleAExporter& cle;
    std::string& html;

    void branche(const Couplet& k, bool droite) {
        // The position comes from the couplet's address, so k must be a reference to an element of
        // cle.couplets itself; a copy would give a meaningless number.
        const auto position = static_cast<std::int32_t>(&k - cle.couplets.data());
        // The list opened before the left branch is closed by finBranche after the right one. The
        // item stays open in between, so that what lies below the branch nests inside it. The tags
        // balance only if each branch is finished before its sibling starts, left first.
        if (!droite) html += "<ul>\n";
        html += "<li id=\"" + AncreLigne(position, droite) + "\">" + Nom(detail::NomCaractere(cle.mesures, k.caractere)) +
                std::to_string(k.caractere) + Plage(CoteDe(k, droite), cle.separateur);
        AjouterEquivalents(html, cle, k, droite);
        html += "\n";
    }
    void finBranche(const Couplet&, bool droite) { html += droite ? "</li>\n</ul>\n" : "</li>\n"; }
    // The depth is ignored here and in absent, because the nesting of the lists already shows it.
    void feuille(const TNoeud& n, std::int32_t) {
        html += "<ul>\n<li class=\"espece\">" + Espece(n.Espece) + "</li>\n</ul>\n";
    }
    void absent(std::int32_t) { html += "<ul>\n<li>[nil]</li>\n</ul>\n"; }
};

void AjouterListing(std::string& html, const CleAExporter& cle) {
    html += "<div class=\"arbre\">\n";
    ListeImbriquee liste{cle, html};
    // The walk must receive this same vector, since branche measures positions from its start.
    ParcourirEnListing(cle.racine, cle.couplets, liste);
    html += "</div>\n";
}

void AjouterIndex(std::string& html, const std::vector<Couplet>& couplets) {
    html += "<section class=\"index\">\n<h2>Index des espèces</h2>\n<ul class=\"index\">\n";
    for (const EntreeIndex& e : Index(couplets)) {
        html += "<li>" + Espece(e.espece) + " : ";
        for (std::size_t i = 0; i < e.lignes.size(); ++i) {
            const auto [position, droite] = e.lignes[i];
            if (i > 0) html += ", ";
            html += "<a href=\"#" + AncreLigne(position, droite) + "\">" + NumeroDeBranche(std::int64_t{position} + 1, droite) + "</a>";
        }
        html += "</li>\n";
    }
    html += "</ul>\n</section>\n";
}

}  // namespace

std::string DateEnFrancais(std::chrono::year_month_day date) {
    const unsigned mois = static_cast<unsigned>(date.month());
    // An out-of-range month prints "?" instead of reading outside the table; month 12 reads
    // Mois[11], "décembre".
    return std::to_string(static_cast<unsigned>(date.day())) + " " + (mois >= 1 && mois <= 12 ? Mois[mois - 1] : "?") +
           " " + std::to_string(static_cast<int>(date.year()));
}

std::string CleHtml(const CleAExporter& cle, const EnTeteExport& entete, bool listing) {
    std::string html;
    html += "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n";
    html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    html += "<meta name=\"generator\" content=\"Morvane\">\n";
    // Echapper rather than Nom: a title holds text only, and a bdi tag would show up literally.
    html += "<title>Clé d'identification : " + Echapper(entete.fichier) + "</title>\n";
    // The sheet goes in unescaped because browsers do not decode character references inside a
    // style element; escaping would break selectors such as "div.arbre > ul".
    html += "<style>\n" + std::string(Style) + "</style>\n</head>\n<body>\n";
    AjouterEnTete(html, cle, entete);
    html += "<main>\n<h2>" + std::string(listing ? "Arbre" : "Clé") + "</h2>\n";
    // The order of these cases matters. A null root has to be caught before anything reads it, and
    // a tree that is a single leaf still gets its listing when one is asked for. In the case
    // without couplets the root is then a leaf, since a test node at the root always makes one, so
    // its species can be named.
    if (cle.racine == nullptr) {
        html += "<p class=\"vide\">L'arbre est vide.</p>\n";
    } else if (listing) {
        AjouterListing(html, cle);
    } else if (cle.couplets.empty()) {
        html += "<p class=\"vide\">La clé ne pose aucune question : tous les spécimens mènent à " +
                Espece(cle.racine->Espece) + ".</p>\n";
    } else {
        AjouterCle(html, cle);
    }
    // Follows the key and the listing alike, as both carry the line anchors it links to. Without
    // couplets there is no line to point at, so the section is left out.
    if (!cle.couplets.empty()) AjouterIndex(html, cle.couplets);
    html += "</main>\n</body>\n</html>\n";
    return html;
}

}  // namespace morvane::render
