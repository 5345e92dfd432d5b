// Verbs that build a key: tree (the tree itself, one node a line) and key (its text).
#include <memory>
#include <string>

#include "cli/commun.h"
#include "text/nombre.h"

namespace morvane::cli {

namespace {

void ecrireNoeud(const tree::TNoeud& n, int profondeur, const std::string& sep, std::string& texte) {
    texte += std::to_string(profondeur);
    if (n.IsFeuille) {
        texte += "\tfeuille\t" + n.Espece + '\n';
        return;
    }
    texte += "\ttest\t" + std::to_string(n.IndexCaractere) + '\t' + text::TexteNombre(n.Seuil, sep) + '\n';
    ecrireNoeud(*n.Gauche, profondeur + 1, sep, texte);
    ecrireNoeud(*n.Droite, profondeur + 1, sep, texte);
}

int arbre(const OptionsTable& t, const OptionsConstruction& c) {
    const app::OptionsGeneration options = OptionsGeneration(c, {});
    const auto table = Importer(t);
    const auto cle = ConstruireCle(*table, options, c);
    std::string texte;
    ecrireNoeud(*cle->arbre, 0, table->regional.separateurDecimal, texte);
    EcrireSortie(texte);
    return SortieOk;
}

struct OptionsCle {
    OptionsConstruction construction;
    OptionsRendu rendu;
    OptionsSortie sortie;
    std::string format = "key";
};

int cle(const OptionsTable& t, const OptionsCle& o) {
    app::OptionsGeneration options = OptionsGeneration(o.construction, o.rendu);
    if (o.format == "key")
        options.format = app::Format::Botanique;
    else if (o.format == "tree")
        options.format = app::Format::Arbre;
    else
        throw ErreurUsage("--format attend key ou tree");
    CodePage(o.sortie);
    const auto table = Importer(t);
    const auto cle = ConstruireCle(*table, options, o.construction);
    EcrireTexte(o.sortie, app::TexteCle(*cle, *options.format, table->regional.separateurDecimal));
    return SortieOk;
}

}  // namespace

void AjouterVerbesCle(Verbes& verbes) {
    const auto table = std::make_shared<OptionsTable>();

    const auto construction = std::make_shared<OptionsConstruction>();
    CLI::App& verbeArbre = AjouterVerbe(verbes, "tree",
                                        "l'arbre, un nœud par ligne : profondeur, puis « test », indice du "
                                        "caractère et seuil, ou « feuille » et espèce",
                                        [table, construction] { return arbre(*table, *construction); });
    AjouterOptionsTable(verbeArbre, *table);
    AjouterOptionsConstruction(verbeArbre, *construction);

    const auto options = std::make_shared<OptionsCle>();
    CLI::App& verbeCle = AjouterVerbe(verbes, "key", "la clé, comme la fenêtre la produit",
                                      [table, options] { return cle(*table, *options); });
    AjouterOptionsTable(verbeCle, *table);
    AjouterOptionsConstruction(verbeCle, options->construction);
    verbeCle.add_option("--format", options->format, "key : la clé botanique numérotée (par défaut) ; tree : l'arbre indenté")
        ->option_text("key|tree");
    AjouterOptionsRendu(verbeCle, options->rendu);
    AjouterOptionsSortie(verbeCle, options->sortie);
}

}  // namespace morvane::cli
