// Verbs that use a key on specimens: identify (another table, line by line) and
// validate (cross-validation of the key's method on the table itself).
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "analyse/lot.h"
#include "app/identification.h"
#include "cli/commun.h"
#include "render/couplets.h"

namespace morvane::cli {

namespace {

using Json = nlohmann::ordered_json;

// Puts a key, or the method that builds it, to the test of specimens. The identify verb builds the
// key of the first table, reads a second one against the same characters, runs its specimens
// through the key as one batch and writes text or JSON. The validate verb builds no key itself: it
// prepares the table and hands it to app::Valider with the folds and the seed. In both, options
// are read before the import so that --threads covers it. Indices are zero-based inside, with a
// negative one meaning none, and couplets are numbered from 1 in the JSON.
std::string Nom(const std::vector<std::string>& mesures, std::int32_t c) {
    return c >= 0 && static_cast<std::size_t>(c) < mesures.size() ? mesures[static_cast<std::size_t>(c)] : "";
}

// These names are values of the JSON output, so changing one changes what scripts read. Desaccord
// leaves the switch for the final return, which also gives the function a result on every path.
const char* TypeDrapeau(analyse::TypeDrapeau t) {
    switch (t) {
        case analyse::TypeDrapeau::InconnuDecide: return "inconnu_decide";
        case analyse::TypeDrapeau::InconnuArret: return "inconnu_arret";
        case analyse::TypeDrapeau::EntreIntervalles: return "entre_intervalles";
        case analyse::TypeDrapeau::HorsIntervalles: return "hors_intervalles";
        case analyse::TypeDrapeau::HorsEspece: return "hors_espece";
        case analyse::TypeDrapeau::Desaccord: break;
    }
    return "desaccord";
}

Json JsonDrapeau(const analyse::Drapeau& d, const std::vector<std::string>& mesures,
                 const analyse::SpecimenIdentifie& s, const std::string& sep) {
    // Keys that do not apply to a flag are left out, whereas the specimen's own fields are written
    // as null when they have no value.
    Json j;
    j["type"] = TypeDrapeau(d.type);
    j["texte"] = analyse::TexteDrapeau(d, mesures, s, sep);
    // Zero-based inside, from 1 in the output: couplet 0 is written as 1, and -1 gives no key at
    // all.
    if (d.couplet >= 0) j["couplet"] = d.couplet + 1;
    if (d.caractere >= 0) j["caractere"] = Nom(mesures, d.caractere);
    if (d.decidePar >= 0) j["decide_par"] = Nom(mesures, d.decidePar);
    // Only these three types carry a measured value; for the others d.valeur is not written.
    switch (d.type) {
        case analyse::TypeDrapeau::EntreIntervalles:
        case analyse::TypeDrapeau::HorsIntervalles:
            j["valeur"] = d.valeur;
            break;
        case analyse::TypeDrapeau::HorsEspece:
            j["valeur"] = d.valeur;
            // An empty range has no bounds to give and becomes null; any other is written as the
            // pair of its minimum and maximum.
            j["intervalle"] = d.plage.vide() ? Json(nullptr) : Json::array({d.plage.min, d.plage.max});
            break;
        default:
            break;
    }
    return j;
}

struct OptionsIdentifier {
    ArgumentsConstruction construction;
    std::string specimens;
    bool json = false;
};

int identifier(const OptionsTable& t, const OptionsIdentifier& o) {
    // The options are read first: --threads then counts for the import too.
    const app::OptionsGeneration options = LireOptionsGeneration(o.construction, {});
    const auto table = Importer(t);
    const auto cle = ConstruireCle(*table, options, o.construction);
    const std::vector<std::string>& mesures = table->ds.mesures;
    const std::string& sep = table->regional.separateurDecimal;

    // The other table is imported as the first one is: its failures are import failures.
    app::TableAIdentifier autres;
    // Every exception raised while reading the second table ends with status 2, like a failed
    // import of the first. Without this handler main would report it with status 1.
    try {
        autres = app::LireTableAIdentifier(o.specimens, mesures, table->regional);
    } catch (const std::exception& e) {
        std::cerr << "Erreur : \n" << e.what() << '\n';
        throw FinCommande{SortieImport};
    }
    // A refusal that is not an exception: the reason comes back in the result, and the status is
    // the same.
    if (autres.rejet) {
        std::cerr << *autres.rejet << '\n';
        throw FinCommande{SortieImport};
    }

    // Receives a bare pointer to the tree, so the key has to stay alive while prete is used; cle
    // holds it here.
    const analyse::CleIdentification prete = analyse::PreparerCle(cle->arbre.get(), cle->specimens, mesures, cle->options.regles);
    const analyse::ResultatLot lot = analyse::IdentifierLot(prete, autres.table.specimens);

    if (o.json) {
        // Made an array explicitly: a default Json is null, and a table without specimens would
        // then give null instead of []. The same goes for the path and the flags below.
        Json specimens = Json::array();
        for (const analyse::SpecimenIdentifie& s : lot.specimens) {
            const analyse::Identification& id = s.identification;
            Json j;
            j["ligne"] = s.ligne;
            // When the identification stopped on the way, there is no leaf to read: arret() is
            // tested before feuille is dereferenced.
            j["espece_proposee"] = id.arret() ? Json(nullptr) : Json(id.feuille->Espece);
            Json chemin = Json::array();
            // One entry per couplet passed, made from its number and the side taken. The index is
            // widened to 64 bits before 1 is added, so the addition cannot overflow.
            for (const analyse::Etape& e : id.chemin)
                chemin.push_back(render::NumeroDeBranche(std::int64_t{e.couplet} + 1, e.decision.issue == analyse::Issue::Droite));
            j["chemin"] = chemin;
            j["arret"] = id.arret();
            // The couplet of the stop, from 1, or null if there is none: index 4 is written as 5.
            j["couplet_arret"] = id.coupletArret >= 0 ? Json(id.coupletArret + 1) : Json(nullptr);
            j["candidats"] = lot.CandidatsDe(s);
            Json drapeaux = Json::array();
            for (const analyse::Drapeau& d : analyse::Drapeaux(prete, s)) drapeaux.push_back(JsonDrapeau(d, mesures, s, sep));
            j["drapeaux"] = drapeaux;
            j["espece_donnee"] = s.especeDonnee.empty() ? Json(nullptr) : Json(s.especeDonnee);
            // Three outcomes: true, false, or no value when there is nothing to compare, which is
            // written as null. The optional itself is tested first, so a false agreement is not
            // mistaken for a missing one.
            const std::optional<bool> accord = s.accord();
            j["accord"] = accord ? Json(*accord) : Json(nullptr);
            specimens.push_back(std::move(j));
        }
        Json racine;
        racine["specimens"] = std::move(specimens);
        racine["identifies"] = lot.identifies;
        racine["arretes"] = lot.arretes;
        racine["desaccords"] = lot.desaccords;
        // The JSON is built whole, then written once with an indent of 2, unlike the text below.
        // Its strings must be valid UTF-8, as dump throws otherwise.
        EcrireSortie(racine.dump(2) + "\n");
        return SortieOk;
    }

    std::string texte;
    for (const analyse::SpecimenIdentifie& s : lot.specimens) {
        // The buffer is tested after each specimen, so it can pass 65,536 bytes by the length of
        // one specimen's text before it is written and emptied.
        texte += analyse::TexteSpecimen(prete, lot, s, mesures, sep);
        // Written as it goes: a large table's text is never held whole.
        if (texte.size() > (1 << 16)) {
            EcrireSortie(texte);
            texte.clear();
        }
    }
    // Writes what is left in the buffer together with the totals; a small table is written by this
    // call alone.
    EcrireSortie(texte + analyse::TexteTotaux(lot));
    return SortieOk;
}

// Folds and seed are kept as text, with their defaults in the same form, so that LireEntier can
// refuse a bad value in French.
struct OptionsValider {
    ArgumentsConstruction construction;
    std::string plis = "10";
    std::string graine = "1";
    bool json = false;
};

int valider(const OptionsTable& t, const OptionsValider& o) {
    analyse::OptionsValidation validation;
    validation.plis = LireEntier<int>(o.plis, "--folds attend un nombre entier de plis");
    // The unsigned type refuses "-1", while "2.5" fails because the reading stops at the point and
    // the whole text must be consumed.
    validation.graine = LireEntier<std::uint64_t>(o.graine, "--seed attend un entier positif");
    const app::OptionsGeneration options = LireOptionsGeneration(o.construction, {});
    const auto table = Importer(t);
    // Applies --gaps and the minimum number of specimens without building a key over the whole
    // table, which this verb does not need.
    PreparerConstruction(*table, o.construction);
    // Has to follow PreparerConstruction, which has just written the given gaps into the table.
    // Without --gaps the field keeps its default, so the gaps derived by the import are not passed
    // as if the user had chosen them.
    if (o.construction.ecarts) validation.ecarts = table->ds.minecarts;
    const analyse::ResultatValidation r = app::Valider(table->ds, options, validation);
    const std::string& sep = table->regional.separateurDecimal;

    if (o.json) {
        Json j;
        // Folds and seed are taken from the result of the validation, not from the command line.
        j["plis"] = r.plis;
        j["graine"] = r.graine;
        j["methode"] = o.construction.methode;
        j["regroupement"] = options.regles.regrouperEspeces;
        j["exactitude"] = r.exactitude();
        j["corrects"] = r.total.corrects;
        j["arretes"] = r.total.arretes;
        j["faux"] = r.total.faux;
        // An explicit object, so that an empty result is written as {} and not null. Species names
        // are the keys, in the order in which the result gives them.
        Json parEspece = Json::object();
        for (const auto& [espece, c] : r.parEspece)
            parEspece[espece] = {{"corrects", c.corrects}, {"arretes", c.arretes}, {"faux", c.faux}};
        j["par_espece"] = std::move(parEspece);
        Json confusions = Json::array();
        for (const analyse::Confusion& c : r.confusions)
            confusions.push_back({{"espece", c.espece}, {"vers", c.vers}, {"nombre", c.nombre}});
        j["confusions"] = std::move(confusions);
        EcrireSortie(j.dump(2) + "\n");
        return SortieOk;
    }

    EcrireSortie(analyse::TexteValidation(r, sep));
    return SortieOk;
}

}  // namespace

void AjouterVerbesIdentification(Verbes& verbes) {
    // Shared by both verbs, of which only one runs. The actions capture the pointers by value,
    // which keeps alive the fields that CLI11 fills after this function has returned.
    const auto table = std::make_shared<OptionsTable>();

    const auto identification = std::make_shared<OptionsIdentifier>();
    CLI::App& identify = AjouterVerbe(
        verbes, "identify",
        "identifie chaque spécimen d'un autre tableau avec la clé de FICHIER : une ligne par spécimen (ligne, "
        "espèce proposée ou arrêt et ses candidates, renvois suivis, signalements), puis les totaux",
        [table, identification] { return identifier(*table, *identification); });
    AjouterOptionsTable(identify, *table);
    // Marked as required, so its absence is found by the parse, before any table is read, and
    // messageUsage names the option.
    identify
        .add_option("--specimens", identification->specimens,
                    "les spécimens à identifier (même format que FICHIER ; genre et espèce peuvent être vides)")
        ->required()
        ->option_text("AUTRE.csv");
    AjouterOptionsConstruction(identify, identification->construction);
    identify.add_flag("--json", identification->json, "le résultat en JSON");

    // Separate from the options of identify, so the two --json flags and the two sets of
    // construction options do not share storage.
    const auto validation = std::make_shared<OptionsValider>();
    CLI::App& validate = AjouterVerbe(
        verbes, "validate",
        "validation croisée : la clé construite sur K-1 plis identifie les spécimens du pli restant ; part des "
        "spécimens bien identifiés, arrêtés ou mal identifiés, par espèce, et les confusions",
        [table, validation] { return valider(*table, *validation); });
    AjouterOptionsTable(validate, *table);
    validate.add_option("--folds", validation->plis, "le nombre de plis, stratifiés par espèce (10 par défaut)")
        ->option_text("K");
    validate.add_option("--seed", validation->graine, "la graine du tirage des plis (1 par défaut)")->option_text("S");
    AjouterOptionsConstruction(validate, validation->construction);
    validate.add_flag("--json", validation->json, "le résultat en JSON");
}

}  // namespace morvane::cli
