// What the verbs of morvane-cli share.
#include "cli/commun.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iostream>

#include "app/commande_import.h"
#include "app/ecarts.h"
#include "app/sauvegarde.h"
#include "commun/erreurs.h"
#include "commun/fils.h"
#include "commun/systeme.h"
#include "dataset/csv.h"
#include "text/nombre.h"

namespace morvane::cli {

// Carries a verb from its command line to its output: options are bound to plain structs, their
// text is turned into generation options, the table is imported, the key built and the text
// written. The calls go in that order, because LireOptionsGeneration fixes the thread count that
// the import then uses. Bad values leave as ErreurUsage, while FinCommande carries a status whose
// message is already on stderr. Two states last for the whole process: the list of objects kept
// alive, and the flag that tells TerminerSortie whether EcrireSortie has run.
CLI::App& AjouterVerbe(Verbes& verbes, const std::string& nom, const std::string& description, ActionDuVerbe executer) {
    CLI::App* verbe = verbes.app.add_subcommand(nom, description);
    // The trailing space is deliberate: CLI11 puts its colon right after the group name, and
    // French wants a space before it.
    verbe->group("Commandes ");
    // A verb's help flag is made before the option defaults reach it.
    verbe->get_help_ptr()->group("Options ");
    // Unknown arguments are gathered and refused by main, in French.
    verbe->allow_extras();
    verbe->footer("Codes de sortie : 0 réussite, 1 erreur, 2 erreur ou rejet à l'import, 3 moins de 10 spécimens.");
    // The address of the subcommand is the key by which main finds the action again, so each verb
    // needs its entry here. CLI11 owns the subcommand and keeps it at that address.
    verbes.executions.emplace_back(verbe, std::move(executer));
    return *verbe;
}

// CLI11 keeps references to the fields of o and fills them during the parse, so o must outlive
// this call. The verbs hold it in a shared_ptr that their action captures.
void AjouterOptionsTable(CLI::App& verbe, OptionsTable& o) {
    verbe.add_option("FICHIER", o.fichier,
                     "le tableau de spécimens (CSV séparé par des points-virgules) ; « - » lit l'entrée standard")
        ->required()
        ->option_text(" ");
    // The optional stays empty when the option is absent, which regionalDe tells apart from a
    // separator given as an empty text, which its check refuses.
    verbe.add_option("--decimal-separator", o.separateurDecimal,
                     "le séparateur décimal des nombres (par défaut celui de la locale)")
        ->option_text("C");
}

void AjouterOptionsConstruction(CLI::App& verbe, ArgumentsConstruction& o) {
    verbe.add_option("--method", o.methode, "la méthode : cart (indice de Gini, par défaut) ou c45 (rapport de gain)")
        ->option_text("cart|c45");
    verbe.add_flag("--no-grouping", o.sansRegroupement,
                   "une espèce peut apparaître à plusieurs endroits de la clé");
    verbe.add_option("--gaps", o.ecarts,
                     "l'écart minimal de chaque caractère, séparés par des points-virgules "
                     "(par défaut ceux que calcule l'import)")
        ->option_text("\"G0;G1;...\"");
    // Kept as text, like the tolerance, so that a malformed value is refused by
    // LireOptionsGeneration with a French message rather than by CLI11.
    verbe.add_option("--threads", o.fils,
                     "le nombre de fils de calcul de la commande, import et validation compris (par défaut "
                     "MORVANE_THREADS, sinon les cœurs disponibles) ; le résultat ne change pas")
        ->option_text("N");
    verbe.add_option("--tolerance", o.tolerance,
                     "la part des spécimens d'une espèce qui peuvent être exceptionnels à un couplet, en pour cent "
                     "(moins de 50 ; 0 par défaut : la clé exacte), ou auto : choisie par validation croisée")
        ->option_text("P|auto");
}

void AjouterOptionsRendu(CLI::App& verbe, OptionsRendu& o) {
    verbe.add_flag("--no-equivalents", o.sansEquivalents, "sans les caractères équivalents");
}

void AjouterOptionsSortie(CLI::App& verbe, OptionsSortie& o) {
    verbe.add_option("--output", o.chemin, "enregistre le texte dans ce fichier au lieu de l'afficher")
        ->option_text("CHEMIN");
    verbe.add_option("--encoding", o.encodage,
                     "le codage du fichier enregistré : cp1252 (Windows-1252, comme la fenêtre, par défaut) ou utf-8")
        ->option_text("cp1252|utf-8");
}

// Checks the values that CLI11 took as plain text. It also changes the process: a given --threads
// is applied at once, which is why verbs call this before Importer.
app::OptionsGeneration LireOptionsGeneration(const ArgumentsConstruction& construction, const OptionsRendu& rendu) {
    app::OptionsGeneration o;
    if (construction.methode == "cart")
        o.regles.methode = tree::Methode::CART;
    else if (construction.methode == "c45")
        o.regles.methode = tree::Methode::C45;
    else
        throw ErreurUsage("--method attend cart ou c45");
    o.regles.regrouperEspeces = !construction.sansRegroupement;
    if (construction.fils) {
        const char* message = "--threads attend un nombre de fils entier et positif";
        // The unsigned type makes "-1" fail, and the whole text must be consumed, so "4x" fails
        // too. "0" is a valid integer and needs the separate test below.
        const auto fils = LireEntier<std::size_t>(*construction.fils, message);
        if (fils == 0) throw ErreurUsage(message);
        // Every computation of the verb takes this count, the import's and the validation's
        // too, not only the build's.
        commun::FixerFilsDuProcessus(fils);
        o.construction.fils = fils;
    }
    // "auto" only raises the flag and leaves regles.tolerance at its default; a number sets the
    // tolerance and leaves the flag alone.
    if (construction.tolerance) {
        if (*construction.tolerance == "auto")
            o.toleranceAutomatique = true;
        else
            o.regles.tolerance = LireTolerance(*construction.tolerance);
    }
    o.caracteresEquivalents = !rendu.sansEquivalents;
    return o;
}

double LireTolerance(const std::string& texte) {
    const char* message = "--tolerance attend une part en pour cent, de 0 à moins de 50 (par exemple 5 ou 2,5)";
    // Either decimal separator is taken, whatever the locale's: "2,5" and "2.5" alike.
    std::string point = texte;
    std::replace(point.begin(), point.end(), ',', '.');
    const auto valeur = text::EssayerLireNombre(point, ".");
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // as well. "2,5" becomes "2.5", then 2.5, and is returned as 0.025; "50" is refused because
    // the upper bound is excluded.
    if (!valeur || !(*valeur >= 0 && *valeur < 50)) throw ErreurUsage(message);
    return *valeur / 100;
}

namespace {

// The environment's locale gives every setting, then --decimal-separator replaces the decimal
// separator alone. The result serves the import, the reading of --gaps and the numbers written
// out.
text::Regional regionalDe(const OptionsTable& o) {
    text::Regional regional = text::RegionalDepuisEnvironnement();
    if (o.separateurDecimal) {
        if (!text::SeparateurDecimalValide(*o.separateurDecimal))
            throw ErreurUsage("--decimal-separator : « " + *o.separateurDecimal +
                              " » ne peut pas séparer les décimales (ni vide, ni chiffre, signe, « e », espace, "
                              "« ; » ou guillemet)");
        regional.separateurDecimal = *o.separateurDecimal;
    }
    return regional;
}

// Every entry is read before any is stored: a refused list leaves the gaps as they were.
void appliquerEcarts(dataset::Dataset& ds, const std::string& ecarts, const text::Regional& regional) {
    std::vector<std::string> champs;
    // The list goes through the same line parser as the table's CSV. With three characters in the
    // table, "0;1" gives two fields and is refused by the count below.
    dataset::ParseCSVLine(ecarts, champs);
    if (champs.size() != ds.mesures.size())
        throw ErreurUsage("--gaps attend un écart par caractère (" + std::to_string(ds.mesures.size()) +
                          " attendus, " + std::to_string(champs.size()) + " donnés)");
    std::vector<double> lus;
    for (std::size_t i = 0; i < champs.size(); ++i) {
        // Entries use the separator of the table, not a fixed point. The error numbers them from
        // 1, so the entry at i = 0 is reported as n° 1.
        const auto ecart = app::LireEcart(champs[i], regional.separateurDecimal);
        if (!ecart)
            throw ErreurUsage("--gaps : l'écart n° " + std::to_string(i + 1) + " (caractère « " + ds.mesures[i] +
                              " ») n'est pas un nombre : « " + champs[i] + " »");
        lus.push_back(*ecart);
    }
    // Grows the gaps when there are too few but never shrinks them: entries past the characters of
    // the table keep their values.
    ds.minecarts.resize(std::max(ds.minecarts.size(), lus.size()));
    std::copy(lus.begin(), lus.end(), ds.minecarts.begin());
}

// Whether anything reached standard output: closing it is then worth checking.
bool sortieEcrite = false;

// Kept to the end of the process, which gives their memory back at once: freeing a
// million records and a key's million nodes one at a time takes a fifth of a second.
void GarderJusquALaFin(std::shared_ptr<const void> objet) {
    // Pointers to const void let one list hold tables and keys, each with its own deleter. The
    // vector is reached through a pointer, so no destructor runs for it at exit.
    static auto* const gardes = new std::vector<std::shared_ptr<const void>>();  // never freed
    gardes->push_back(std::move(objet));
}

}  // namespace

std::shared_ptr<Table> Importer(const OptionsTable& o, Exigence exigence) {
    auto table = std::make_shared<Table>();
    // Registered before the import, so a table whose import fails is not freed either when the
    // exception leaves this function.
    GarderJusquALaFin(table);
    table->regional = regionalDe(o);
    // "-" is standard input; any other name is a file, /dev/stdin too (read only when
    // it is a regular file).
    const app::ResultatImportCommande r = o.fichier == "-"
                                              ? app::ImporterEntreeStandard(table->ds, table->regional)
                                              : app::ImporterFichier(table->ds, o.fichier, table->regional);
    // Each message is copied because its carriage returns become newlines: a lone one would send a
    // terminal back to the start of the line and overwrite the text.
    for (std::string m : r.messages) {
        for (char& c : m)
            if (c == '\r') c = '\n';
        std::cerr << m << '\n';
    }
    if (const auto complement = app::ComplementEchecImport(r)) std::cerr << *complement << '\n';
    // The two warnings do not depend on success: they are printed before the outcome is judged, so
    // a refused table can still show its likely cause.
    if (const auto avertissement = app::AvertissementSeparateur(r, table->regional.separateurDecimal))
        std::cerr << *avertissement << " L'option --decimal-separator en choisit un autre.\n";
    if (const auto avertissement = app::AvertissementUtf8(r)) std::cerr << *avertissement << '\n';
    table->cellulesNonNumeriques = r.cellulesNonNumeriques;
    table->etapesSuivantesReussies = r.reussi;
    // With TableLue, a table that was read is returned even if the later steps failed;
    // etapesSuivantesReussies is then false and the caller has to look at it. With ImportComplet
    // the same table ends the verb with status 2.
    if (r.reussi || (exigence == Exigence::TableLue && r.tableLue)) return table;
    throw FinCommande{SortieImport};
}

void PreparerConstruction(Table& table, const ArgumentsConstruction& construction) {
    // The gaps come first, so a wrong --gaps is reported as a usage error even when the table is
    // also too small.
    if (construction.ecarts) appliquerEcarts(table.ds, *construction.ecarts, table.regional);
    // The minimum itself is accepted: with 10, a table of 9 specimens stops here and one of 10
    // goes on.
    if (table.ds.specimens.size() < app::MinimumSpecimens) {
        std::cerr << app::MessageTropPeuDeSpecimens << '\n';
        throw FinCommande{SortieTropPeu};
    }
}

std::shared_ptr<const app::CleGeneree> ConstruireCle(Table& table, const app::OptionsGeneration& options,
                                                     const ArgumentsConstruction& construction) {
    PreparerConstruction(table, construction);
    std::shared_ptr<const app::CleGeneree> cle = app::ConstruireCle(table.ds, options);
    // The key refers to the table, and both are kept to the end, so neither can outlive the other
    // in use.
    GarderJusquALaFin(cle);
    return cle;
}

void EcrireSortie(std::string_view texte) {
    // Set before the loop, so even an empty text makes TerminerSortie close the descriptor and
    // check it.
    sortieEcrite = true;
    while (!texte.empty()) {
        // Goes straight to the descriptor, with no stream buffer that could hide a failure. One
        // call may take only part of the text: if 60 bytes of 100 are accepted, the next turn
        // sends the other 40.
        const ssize_t n = ::write(STDOUT_FILENO, texte.data(), texte.size());
        if (n < 0) {
            // Interrupted by a signal before anything was written: the same bytes are sent again.
            if (errno == EINTR) continue;
            throw ErreurSortieStandard(commun::DescriptionErreurSysteme(errno));
        }
        texte.remove_prefix(static_cast<std::size_t>(n));
    }
}

void TerminerSortie() {
    if (!sortieEcrite) return;
    // Cleared before closing, so a second call does nothing instead of closing the descriptor
    // again. Nothing may be written through EcrireSortie after this.
    sortieEcrite = false;
    // EINTR is not taken as a failure and the close is not retried: on Linux the descriptor is
    // already released by then.
    if (::close(STDOUT_FILENO) != 0 && errno != EINTR)
        throw ErreurSortieStandard(commun::DescriptionErreurSysteme(errno));
}

// Also serves as a check: calling it and dropping the result refuses a bad --encoding early. The
// match is exact, so "UTF-8" in capitals is refused.
const char* CodePage(const OptionsSortie& o) {
    if (o.encodage == "cp1252") return "windows-1252";
    if (o.encodage == "utf-8") return "UTF-8";
    throw ErreurUsage("--encoding attend cp1252 ou utf-8");
}

void EcrireTexte(const OptionsSortie& o, std::string_view texte) {
    // Read before the destination is known, so a wrong --encoding is an error even when the text
    // goes to standard output, where its bytes are written unconverted.
    const char* codePage = CodePage(o);
    if (!o.chemin) {
        EcrireSortie(texte);
        return;
    }
    const app::ResultatEnregistrement r = app::EnregistrerTexte(*o.chemin, texte, codePage);
    // Characters that the code page lacks are replaced, not fatal: the file is saved and the user
    // only gets their number on stderr.
    if (r.caracteresRemplaces > 0) std::cerr << app::TexteCaracteresRemplaces(r.caracteresRemplaces, codePage) << '\n';
}

}  // namespace morvane::cli
