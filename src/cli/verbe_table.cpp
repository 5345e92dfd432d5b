// Verbs about the table itself: summary, gaps, usable, interval.
#include <memory>
#include <string>

#include "app/intervalle.h"
#include "cli/commun.h"
#include "commun/erreurs.h"
#include "text/nombre.h"
#include "text/unicode.h"

namespace morvane::cli {

namespace {

// The first four counts are list sizes of the dataset; the last is counted by the import and kept
// beside the dataset.
int resume(const OptionsTable& o) {
    const auto table = Importer(o);
    const dataset::Dataset& ds = table->ds;
    EcrireSortie("Spécimens : " + std::to_string(ds.specimens.size()) + "\n" +
                 "Espèces : " + std::to_string(ds.SpeciesList.size()) + "\n" +
                 "Caractères : " + std::to_string(ds.mesures.size()) + "\n" +
                 "Caractères utilisables : " + std::to_string(ds.CaracteresOK.size()) + "\n" +
                 "Valeurs non numériques lues comme inconnues : " + std::to_string(table->cellulesNonNumeriques) +
                 "\n");
    return SortieOk;
}

int ecarts(const OptionsTable& o) {
    const auto table = Importer(o);
    const dataset::Dataset& ds = table->ds;
    std::string texte;
    // Stops at the shorter of the two lists, so a character without a computed gap gets no line.
    for (std::size_t i = 0; i < ds.mesures.size() && i < ds.minecarts.size(); ++i)
        texte += ds.mesures[i] + '\t' + text::TexteNombre(ds.minecarts[i], table->regional.separateurDecimal) + '\n';
    EcrireSortie(texte);
    return SortieOk;
}

int utilisables(const OptionsTable& o) {
    const auto table = Importer(o);
    const dataset::Dataset& ds = table->ds;
    std::string texte;
    // CaracteresOK holds positions in ds.mesures, from 0. The number printed is thus one that the
    // interval verb accepts for --character.
    for (std::int32_t i : ds.CaracteresOK) texte += std::to_string(i) + '\t' + ds.mesures[static_cast<std::size_t>(i)] + '\n';
    EcrireSortie(texte);
    return SortieOk;
}

// Both choices stay as typed; intervalle() resolves them once the table is known.
struct OptionsIntervalle {
    std::string caractere, espece;
};

// Turns the two typed choices into positions in the table, -1 meaning not found yet, and throws an
// Erreur naming the choice that matches nothing.
int intervalle(const OptionsTable& o, const OptionsIntervalle& choix) {
    const auto table = Importer(o, Exigence::TableLue);
    const dataset::Dataset& ds = table->ds;
    int i = -1, s = -1;
    // The name must match exactly, case included, and the first match ends the loop. A second
    // character of the same name can only be reached by its index.
    for (std::size_t k = 0; k < ds.mesures.size() && i < 0; ++k)
        if (ds.mesures[k] == choix.caractere) i = static_cast<int>(k);
    const std::string& c = choix.caractere;
    // The index is tried only when no name matched, so a character named "3" wins over the one at
    // index 3. Only digits pass, which rules out "-1", and at most nine of them, so the value
    // stays within 999999999 and std::stoi cannot overflow. With 12 characters, "11" is the last
    // one and "12" is unknown.
    if (i < 0 && !c.empty() && c.find_first_not_of("0123456789") == std::string::npos && c.size() < 10 &&
        std::stoi(c) < static_cast<int>(ds.mesures.size()))
        i = std::stoi(c);
    if (i < 0) throw Erreur("Caractère inconnu : " + c);
    // Case is ignored under the table's regional settings; if two species differ only by case, the
    // first is taken.
    for (std::size_t k = 0; k < ds.SpeciesList.size() && s < 0; ++k)
        if (text::EgauxSansCasse(ds.SpeciesList[k], choix.espece, table->regional)) s = static_cast<int>(k);
    if (s < 0) throw Erreur("Espèce inconnue : " + choix.espece);
    // Both positions are valid here, since the two throws above stop anything else.
    EcrireSortie(*app::TexteIntervalle(ds, i, s, table->regional.separateurDecimal) + '\n');
    return SortieOk;
}

}  // namespace

// The four verbs bind their table options to one shared object, and each lambda's copy of the
// pointer keeps it alive until the verb runs.
void AjouterVerbesTable(Verbes& verbes) {
    const auto table = std::make_shared<OptionsTable>();
    AjouterOptionsTable(AjouterVerbe(verbes, "summary",
                                     "spécimens, espèces, caractères, caractères utilisables et valeurs non "
                                     "numériques lues comme inconnues",
                                     [table] { return resume(*table); }),
                        *table);
    AjouterOptionsTable(AjouterVerbe(verbes, "gaps", "l'écart minimal par défaut de chaque caractère (nom<TAB>écart)",
                                     [table] { return ecarts(*table); }),
                        *table);
    AjouterOptionsTable(AjouterVerbe(verbes, "usable", "les caractères utilisables (indice<TAB>nom)",
                                     [table] { return utilisables(*table); }),
                        *table);

    const auto choix = std::make_shared<OptionsIntervalle>();
    CLI::App& verbe = AjouterVerbe(verbes, "interval",
                                   "l'intervalle observé d'un caractère dans une espèce, comme « Afficher "
                                   "l'intervalle »",
                                   [table, choix] { return intervalle(*table, *choix); });
    AjouterOptionsTable(verbe, *table);
    // Kept as text because a name and an index can look alike; without the option, required()
    // makes the parsing fail before the verb runs.
    verbe.add_option("--character", choix->caractere, "le caractère, par son nom ou son indice (à partir de 0)")
        ->required()
        ->option_text("NOM_OU_INDICE");
    verbe.add_option("--species", choix->espece, "l'espèce, sans tenir compte de la casse")
        ->required()
        ->option_text("ESPECE");
}

}  // namespace morvane::cli
