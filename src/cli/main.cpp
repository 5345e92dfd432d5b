// morvane-cli: the program's commands from a shell, for scripting and batch work.
// Each verb lives in a verbe_*.cpp file; adding one is a registration line below.
#include <iostream>
#include <memory>
#include <new>
#include <string>

#include "app/rapport_erreur.h"
#include "cli/commun.h"
#include "commun/erreurs.h"
#include "commun/systeme.h"

namespace morvane::cli {

// Parses the command line, runs the action of the chosen verb and turns every outcome into an exit
// status. The application is set up before the verbs are added, since CLI11 subcommands inherit
// the formatter and the defaults of their parent when they are created. The executer function then
// parses, refuses leftover arguments, finds the action by the address of its subcommand and closes
// standard output. Errors arrive there as exceptions, and CLI11's own are first reworded in French
// as ErreurUsage.
void AjouterVerbesTable(Verbes& verbes);  // summary, gaps, usable, interval
void AjouterVerbesCle(Verbes& verbes);    // tree, key
void AjouterVerbesRapport(Verbes& verbes);  // report
void AjouterVerbesIdentification(Verbes& verbes);  // identify, validate

namespace {

// The help in French. CLI11 prints "Label:" where French sets "Label :".
void preparer(CLI::App& app) {
    app.name("morvane-cli");
    app.description("Les commandes de Morvane en ligne de commande, pour les scripts et le travail par lots.");
    auto formateur = std::make_shared<CLI::Formatter>();
    formateur->label("Usage", "Usage ");
    formateur->label("Positionals", "Arguments ");
    formateur->label("OPTIONS", "OPTIONS");
    formateur->label("SUBCOMMAND", "COMMANDE");
    formateur->label("REQUIRED", "(obligatoire)");
    formateur->column_width(34);
    app.formatter(formateur);
    app.option_defaults()->group("Options ");
    app.set_help_flag("-h,--help", "affiche cette aide");
    // Exactly one verb. Without one the parse throws RequiredError, so code after a successful
    // parse can count on verbeChoisi not being null.
    app.require_subcommand(1);
    // Lets unknown arguments through the parse, so that messageUsage and refuserLesRestes can name
    // them in French.
    app.allow_extras();
    app.footer("« morvane-cli COMMANDE --help » décrit chaque commande.\n"
               "Codes de sortie : 0 réussite, 1 erreur, 2 erreur ou rejet à l'import, 3 moins de 10 spécimens.");
}

// The verb the command line chose, or null.
const CLI::App* verbeChoisi(const CLI::App& app) {
    // Called without a filter, get_subcommands gives the subcommands met on the command line, not
    // all those registered.
    const auto choisis = app.get_subcommands();
    return choisis.empty() ? nullptr : choisis.front();
}

// The usage error of a command line that CLI11 refused, in French.
std::string messageUsage(const CLI::App& app, const CLI::ParseError& e) {
    const CLI::App* verbe = verbeChoisi(app);
    if (dynamic_cast<const CLI::RequiredError*>(&e)) {
        // No verb was recognised, and the leftovers tell why: "morvane-cli foo" gives an unknown
        // command, "morvane-cli --foo" an unknown option, and nothing at all a missing command.
        if (!verbe) {
            const auto restes = app.remaining();
            if (restes.empty()) return "il faut une commande";
            return (restes.front().starts_with("-") ? "option inconnue : " : "commande inconnue : ") + restes.front();
        }
        // Names the first required option or argument that was not given. If none is found, the
        // general message at the end is used.
        for (const CLI::Option* o : verbe->get_options())
            if (o->get_required() && o->count() == 0)
                return o->get_positional() ? "il manque l'argument " + o->get_name() : "l'option " + o->get_name() + " est obligatoire";
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
        const std::string texte = e.what();
        // The name of the option is cut out of CLI11's English text: from "--" to the first space,
        // colon or comma, so "--gaps: 1 required" yields "--gaps". A text without "--" falls
        // through to the general message.
        const std::size_t debut = texte.find("--");
        if (debut != std::string::npos)
            return "l'option " + texte.substr(debut, texte.find_first_of(" :,", debut) - debut) + " attend une valeur";
    }
    return std::string("ligne de commande incorrecte (") + e.what() + ")";
}

// Arguments that no option took: refused, as CLI11 only gathers them here.
void refuserLesRestes(const CLI::App& app) {
    // Each level keeps its own leftovers and remaining() does not descend by default, so the
    // application and the verb are both asked. Only the first leftover is reported.
    for (const CLI::App* a : {&app, verbeChoisi(app)}) {
        if (!a) continue;
        const auto restes = a->remaining();
        if (restes.empty()) continue;
        const std::string& r = restes.front();
        throw ErreurUsage((r.starts_with("-") ? "option inconnue : " : "argument en trop : ") + r);
    }
}

// The inner try rewords CLI11's exceptions, and what it throws is caught by the outer handlers.
// Their order matters: ErreurUsage and bad_alloc derive from std::exception, whose handler must
// stay last. The variable aide is narrowed to the verb's own help as soon as the verb is known.
int executer(Verbes& verbes, int argc, char** argv) {
    CLI::App& app = verbes.app;
    std::string aide = "morvane-cli --help";
    try {
        try {
            app.parse(argc, argv);
        } catch (const CLI::CallForHelp&) {
            // This handler precedes the one for ParseError, the base class of CallForHelp. When a
            // verb was given, CLI11's help() returns the help of that verb.
            EcrireSortie(app.help());
            TerminerSortie();
            return SortieOk;
        } catch (const CLI::ParseError& e) {
            if (const CLI::App* verbe = verbeChoisi(app)) aide = "morvane-cli " + verbe->get_name() + " --help";
            throw ErreurUsage(messageUsage(app, e));
        }
        const CLI::App* verbe = verbeChoisi(app);
        aide = "morvane-cli " + verbe->get_name() + " --help";
        refuserLesRestes(app);
        // Starts as an error, so a verb with no registered action cannot pass for a success.
        int code = SortieErreur;
        for (const auto& [commande, execution] : verbes.executions)
            if (commande == verbe) code = execution();
        // Inside the try, so a failure to close is reported and gives status 1 in place of the
        // verb's own code.
        TerminerSortie();
        return code;
    } catch (const ErreurUsage& e) {
        std::cerr << "morvane-cli : " << e.what() << "\n(" << aide << " pour l'aide)\n";
    } catch (const FinCommande& fin) {
        return fin.code;
    } catch (const std::bad_alloc&) {
        std::cerr << "Mémoire insuffisante.\n";
    } catch (const Erreur& e) {
        // As the window's error report shows it.
        std::cerr << app::TexteRapportErreur(e.what()) << '\n';
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
    }
    return SortieErreur;
}

}  // namespace

}  // namespace morvane::cli

int main(int argc, char** argv) {
    using namespace morvane::cli;
    morvane::commun::RendreLesGrandsBlocsAuSysteme();
    CLI::App app;
    preparer(app);
    // Holds a reference to app, which therefore has to be declared first and outlive it.
    Verbes verbes{app, {}};
    AjouterVerbesTable(verbes);
    AjouterVerbesCle(verbes);
    AjouterVerbesRapport(verbes);
    AjouterVerbesIdentification(verbes);
    return executer(verbes, argc, argv);
}
