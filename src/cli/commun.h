// What the verbs of morvane-cli share: registration, common options, the import with its
// messages, the build of the kept key, and the checked writes to standard output.
#pragma once

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/cle_generee.h"
#include "app/generation.h"
#include "dataset/dataset.h"
#include "text/regional.h"

namespace morvane::cli {

// Exit statuses of every verb.
inline constexpr int SortieOk = 0, SortieErreur = 1, SortieImport = 2, SortieTropPeu = 3;

// A wrong command line: "morvane-cli : <message>" and a pointer to the help, exit 1.
class ErreurUsage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Ends the verb with this status; what the user needs to know is already on stderr.
struct FinCommande {
    int code;
};

// The verbs: what each runs once its command line is read. A verb returns its exit
// status; errors it throws are reported by main.
using ActionDuVerbe = std::function<int()>;
struct Verbes {
    CLI::App& app;
    std::vector<std::pair<const CLI::App*, ActionDuVerbe>> executions;
};

// Adds a verb with its French description (shown by --help).
CLI::App& AjouterVerbe(Verbes& verbes, const std::string& nom, const std::string& description, ActionDuVerbe executer);

// The specimen file and the decimal separator: every verb that reads a table.
struct OptionsTable {
    std::string fichier;
    std::optional<std::string> separateurDecimal;
};
void AjouterOptionsTable(CLI::App& verbe, OptionsTable& o);

// How a key is built: method, grouping, gaps, threads.
struct ArgumentsConstruction {
    std::string methode = "cart";
    bool sansRegroupement = false;
    std::optional<std::string> ecarts;
    std::optional<std::string> fils;
    std::optional<std::string> tolerance;  // in percent, or "auto"
};
void AjouterOptionsConstruction(CLI::App& verbe, ArgumentsConstruction& o);

// How a key is written: equivalents.
struct OptionsRendu {
    bool sansEquivalents = false;
};
void AjouterOptionsRendu(CLI::App& verbe, OptionsRendu& o);

// Where a text goes: standard output, or a file in a code page.
struct OptionsSortie {
    std::optional<std::string> chemin;
    std::string encodage = "cp1252";
};
void AjouterOptionsSortie(CLI::App& verbe, OptionsSortie& o);

// The whole text as an integer; throws ErreurUsage with the message otherwise.
template <class Entier>
Entier LireEntier(const std::string& texte, const char* message) {
    Entier n{};
    const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), n);
    if (erreur != std::errc() || fin != texte.data() + texte.size()) throw ErreurUsage(message);
    return n;
}

// The tolerance of --tolerance, a share from 0 to one half excluded; throws ErreurUsage.
double LireTolerance(const std::string& texte);

// The generation options of a verb's command line (format left to the verb).
app::OptionsGeneration LireOptionsGeneration(const ArgumentsConstruction& construction, const OptionsRendu& rendu);

// A table read by the import command. It never moves, since a kept key refers to it.
struct Table {
    text::Regional regional;
    dataset::Dataset ds;
    std::size_t cellulesNonNumeriques = 0;
    bool etapesSuivantesReussies = false;  // usable characters and gaps derived
};

// What a verb needs of the import: the whole command, or only the table read.
enum class Exigence { ImportComplet, TableLue };

// Runs the import command on the file; its messages go to stderr, one line each.
// Stops the verb with status 2 when the import does not give what the verb needs. The
// table, like the key that ConstruireCle builds, lives until the process ends.
std::shared_ptr<Table> Importer(const OptionsTable& o, Exigence exigence = Exigence::ImportComplet);

// Applies --gaps and checks the 10-specimen minimum (message on stderr, status 3).
void PreparerConstruction(Table& table, const ArgumentsConstruction& construction);

// PreparerConstruction, then builds the key over the table.
std::shared_ptr<const app::CleGeneree> ConstruireCle(Table& table, const app::OptionsGeneration& options,
                                                     const ArgumentsConstruction& construction);

// Writes the text to standard output, all of it; throws ErreurSortieStandard.
void EcrireSortie(std::string_view texte);

// Closes standard output once the verb is done, so that a failure of the last
// write-back is reported too; throws ErreurSortieStandard.
void TerminerSortie();

// The code page that --encoding names; throws ErreurUsage for any other.
const char* CodePage(const OptionsSortie& o);

// Writes the text where --output says: a file through the save routine, or standard output.
void EcrireTexte(const OptionsSortie& o, std::string_view texte);

}  // namespace morvane::cli
