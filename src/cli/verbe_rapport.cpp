// The report verb: what a key does with the table's specimens, as French text or JSON.
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

#include "analyse/rapport.h"
#include "app/rapport_cle.h"
#include "cli/commun.h"
#include "render/couplets.h"
#include "text/nombre.h"

namespace morvane::cli {

namespace {

using Json = nlohmann::ordered_json;  // fields in the order written

// An absent value becomes JSON null, so the field is still written and a reader can tell "no
// value" from 0.
Json Nombre(const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); }

// A difference of two data values, as the text shows it (15 significant digits): 3 - 1.9
// reads 1.1 rather than 1.1000000000000001.
Json Difference(const std::optional<double>& v) {
    if (!v) return nullptr;
    // The same "." goes to the writing and the reading, so the table's regional decimal separator
    // plays no part in the result.
    return text::LireNombre(text::TexteNombre(*v, "."), ".");
}

const char* Cote(tree::Cote c) { return c == tree::Cote::Gauche ? "gauche" : "droite"; }

// Builds the whole document field by field, in the order of the statements below. The report
// refers to species, characters and leaves by index; these are turned into names or branch labels
// here, through the two lambdas or directly.
Json EnJson(const analyse::RapportCle& r) {
    // An index past the end gives null instead of a name: with 3 species, 2 gives the last name
    // and 3 gives null.
    const auto espece = [&](std::size_t e) { return e < r.especes.size() ? Json(r.especes[e]) : Json(nullptr); };
    // A negative or too large index gives null. Couplets, missing characters and separations also
    // write the raw number as "indice", which tells apart two characters of the same name.
    const auto caractere = [&](std::int32_t c) {
        return c >= 0 && static_cast<std::size_t>(c) < r.caracteres.size() ? Json(r.caracteres[static_cast<std::size_t>(c)])
                                                                            : Json(nullptr);
    };

    Json j;
    j["methode"] = r.regles.methode == tree::Methode::CART ? "cart" : "c45";
    j["regroupement"] = r.regles.regrouperEspeces;
    j["equivalents"] = r.caracteresEquivalents;
    j["especes_table"] = r.especesTable;
    j["especes_nommees"] = r.especesNommees;
    j["specimens"] = r.specimens;
    j["couplets_total"] = r.couplets.size();
    j["profondeur"] = r.profondeur;
    // This field is present even for a key that has couplets, as null; the detailed "cle_vide"
    // below is written only when there is a reason.
    j["raison_cle_vide"] = r.raisonCleVide ? Json(analyse::PhraseRaison(r, *r.raisonCleVide)) : Json(nullptr);

    // Fills an object that the caller owns, so an empty key and a mixed leaf describe their reason
    // with the same fields. "caracteres_manquants" is left out, not written empty, for any other
    // reason than AucunCaractereUtilisable.
    const auto diagnostic = [&](const analyse::Diagnostic& d, Json& o) {
        o["raison"] = analyse::LibelleRaison(d.raison);
        o["explication"] = analyse::ExplicationRaison(r, d);
        if (d.raison == analyse::Raison::AucunCaractereUtilisable) {
            Json manquants = Json::array();
            // In the braces below each element is a pair that starts with a string, which the
            // library turns into an object; an element of another shape would make the whole list
            // an array.
            for (const analyse::CaractereManquant& m : d.manquants)
                manquants.push_back({{"caractere", caractere(m.caractere)}, {"indice", m.caractere}, {"especes", m.especes}});
            o["caracteres_manquants"] = std::move(manquants);
        }
    };
    if (r.raisonCleVide) {
        Json d;
        diagnostic(*r.raisonCleVide, d);
        j["cle_vide"] = std::move(d);
    }

    Json couplets = Json::array();
    for (const analyse::MargeCouplet& c : r.couplets) {
        const auto cote = [](const analyse::CoteCouplet& s) {
            return Json{{"min", Nombre(s.min)}, {"max", Nombre(s.max)}, {"specimens", s.specimens}, {"especes", s.especes}};
        };
        // Only the margin goes through Difference, since it is a subtraction; the threshold and
        // the minimal gap keep their stored value. "inconnus" and "sans_valeur" are separate
        // counts, each with the side its specimens take.
        couplets.push_back({{"numero", c.numero},
                            {"caractere", caractere(c.caractere)},
                            {"indice", c.caractere},
                            {"seuil", c.seuil},
                            {"gauche", cote(c.gauche)},
                            {"droite", cote(c.droite)},
                            {"marge", Difference(c.marge)},
                            {"ecart_minimal", Nombre(c.ecartMinimal)},
                            {"inconnus", {{"nombre", c.inconnus}, {"vers", Cote(c.coteInconnus)}}},
                            {"sans_valeur", {{"nombre", c.sansValeur}, {"vers", Cote(c.coteSansValeur)}}}});
    }
    j["couplets"] = std::move(couplets);

    Json feuilles = Json::array();
    for (const analyse::Feuille& f : r.feuilles) {
        // Starts as an object so that a leaf without any count gives {} and not null.
        Json specimens = Json::object();
        // The species name is the key, so two counts under one name in a leaf would leave only the
        // last. The index is used unchecked here, unlike in espece(): it must be below
        // r.especes.size().
        for (const analyse::Effectif& e : f.effectifs) specimens[r.especes[e.espece]] = e.specimens;
        feuilles.push_back({{"branche", f.branche},
                            {"espece", f.espece},
                            {"specimens", std::move(specimens)},
                            {"total", f.specimens},
                            {"profondeur", f.profondeur}});
    }
    j["feuilles"] = std::move(feuilles);

    Json absentes = Json::array();
    for (const analyse::Absente& a : r.absentes) {
        Json branches = Json::array();
        // Each entry is a position in r.feuilles and must be in range. The label written is the
        // "branche" of that leaf in "feuilles", which lets a reader join the two lists.
        for (const std::size_t f : a.feuilles) branches.push_back(r.feuilles[f].branche);
        absentes.push_back({{"espece", espece(a.espece)}, {"branches", std::move(branches)}});
    }
    j["absentes"] = std::move(absentes);

    Json malMenes = Json::array();
    for (const analyse::MalMenes& m : r.malMenes)
        malMenes.push_back({{"espece", espece(m.espece)}, {"vers", espece(m.vers)}, {"nombre", m.nombre}, {"ids", m.ids}});
    j["mal_menes"] = std::move(malMenes);

    Json melanges = Json::array();
    for (const analyse::Melange& m : r.melanges) {
        Json o;
        // A mixed leaf is also found by its position in r.feuilles. Its branch and species come
        // first, then diagnostic() adds the reason, then come the pairs.
        o["branche"] = r.feuilles[m.feuille].branche;
        o["espece"] = r.feuilles[m.feuille].espece;
        diagnostic(m.diagnostic, o);
        Json paires = Json::array();
        for (const analyse::Paire& paire : m.paires) {
            Json separees = Json::array();
            for (const analyse::Separation& s : paire.separees)
                separees.push_back(
                    {{"caractere", caractere(s.caractere)}, {"indice", s.caractere}, {"distance", Difference(s.distance)}});
            // The two names in inner braces are plain values, not pairs, so "especes" is an array
            // of two names where the outer braces make an object.
            paires.push_back({{"especes", {espece(paire.a), espece(paire.b)}},
                              {"caracteres_communs", paire.caracteresCommuns},
                              {"separees_par", std::move(separees)}});
        }
        o["paires"] = std::move(paires);
        melanges.push_back(std::move(o));
    }
    j["melanges"] = std::move(melanges);

    // The exact key's report stays as it was: these fields come with a tolerance only.
    if (r.regles.tolerance > 0 || !r.essais.empty()) {
        // Trials alone bring these fields too, even with a tolerance of 0, so "essais" never
        // appears without "tolerance" and "exceptionnels".
        j["tolerance"] = r.regles.tolerance;
        j["facteur_ecarts"] = r.regles.facteurEcarts;
        Json exceptionnels = Json::array();
        // The branch is computed from the couplet's number and the side in e.droite, not looked up
        // among the leaves, as it may lead to another couplet.
        for (const analyse::Exceptionnel& e : r.exceptionnels)
            exceptionnels.push_back({{"couplet", e.couplet},
                                     {"id", e.id},
                                     {"espece", espece(e.espece)},
                                     {"caractere", caractere(e.caractere)},
                                     {"valeur", e.valeur},
                                     {"branche", render::NumeroDeBranche(e.couplet, e.droite)}});
        j["exceptionnels"] = std::move(exceptionnels);
    }
    if (!r.essais.empty()) {
        Json essais = Json::array();
        for (const analyse::EssaiTolerance& e : r.essais)
            essais.push_back({{"tolerance", e.tolerance},
                              {"facteur_ecarts", e.facteurEcarts},
                              {"couplets", e.couplets},
                              {"especes_nommees", e.especesNommees},
                              {"exactitude", e.exactitude()}});
        j["essais"] = std::move(essais);
    }
    return j;
}

// Filled by the command line's parsing, then read by rapport() when the verb runs.
struct OptionsRapport {
    ArgumentsConstruction construction;
    OptionsRendu rendu;
    bool json = false;
};

int rapport(const OptionsTable& t, const OptionsRapport& o) {
    const app::OptionsGeneration options = LireOptionsGeneration(o.construction, o.rendu);
    const auto table = Importer(t);
    const auto cle = ConstruireCle(*table, options, o.construction);
    const analyse::RapportCle r = app::RapportDeCle(*cle, table->regional);
    // The JSON is indented by 2 and keeps accented letters as UTF-8. With the replace handler, a
    // name holding invalid UTF-8 gets U+FFFD in place of the bad bytes; the default handler would
    // throw and no report would come out. The text form alone follows the table's decimal
    // separator.
    if (o.json)
        EcrireSortie(EnJson(r).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    else
        EcrireSortie(analyse::TexteRapport(r, table->regional.separateurDecimal));
    return SortieOk;
}

}  // namespace

// The parser writes into these objects after this function has returned, so they are shared: the
// lambda's copies of the pointers keep them alive until the verb runs.
void AjouterVerbesRapport(Verbes& verbes) {
    const auto table = std::make_shared<OptionsTable>();
    const auto options = std::make_shared<OptionsRapport>();
    CLI::App& verbe = AjouterVerbe(verbes, "report",
                                   "le rapport de la clé : feuilles, espèces absentes, spécimens menés à une autre "
                                   "espèce, feuilles à plusieurs espèces et pourquoi, marges des couplets",
                                   [table, options] { return rapport(*table, *options); });
    AjouterOptionsTable(verbe, *table);
    AjouterOptionsConstruction(verbe, options->construction);
    AjouterOptionsRendu(verbe, options->rendu);
    verbe.add_flag("--json", options->json, "le rapport en JSON (UTF-8) au lieu du texte");
}

}  // namespace morvane::cli
