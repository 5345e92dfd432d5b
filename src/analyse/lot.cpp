// Batch identification: one walk of the key per specimen, the header check, the flags.
#include "analyse/lot.h"

#include <utility>

#include "text/nombre.h"

namespace morvane::analyse {

namespace {

// IdentifierLot walks the key once per specimen and keeps each outcome with running totals;
// Drapeaux turns one outcome into typed flags, and the text functions write outcomes, flags and
// totals. The candidates of a stop are stored once per couplet and shared by the specimens that
// stopped there. Couplets and characters are referred to by position, so flags and texts need the
// same key and the same order of names as the walk. The walk does not compare names itself;
// DifferenceCaracteres does that.
std::string Guillemets(const std::string& s) { return "\xC2\xAB " + s + " \xC2\xBB"; }  // « s »

// An index outside the list is written as a number. TexteDrapeau depends on this, since it builds
// its value text before looking at the type, even for a disagreement whose character is -1.
std::string Nom(const std::vector<std::string>& mesures, std::int32_t c) {
    return c >= 0 && static_cast<std::size_t>(c) < mesures.size() ? mesures[static_cast<std::size_t>(c)]
                                                                   : std::to_string(c);
}

}  // namespace

std::optional<std::string> DifferenceCaracteres(const std::vector<std::string>& mesuresCle,
                                                const std::vector<std::string>& mesuresFichier) {
    const std::string debut = "Les caractères du fichier à identifier ne sont pas ceux de la clé : colonne ";
    // The loop runs to the end of the longer list, so a difference in length is found too, and the
    // first difference ends it. If the key has three names and the file only the first two, i = 2
    // reports column 5 as missing.
    for (std::size_t i = 0; i < mesuresCle.size() || i < mesuresFichier.size(); ++i) {
        // Columns counted from 1 as a spreadsheet shows them, after genre and espece.
        const std::string colonne = std::to_string(i + 3);
        // Both length tests must come before the comparison, which indexes the two lists.
        if (i >= mesuresFichier.size())
            return debut + colonne + " manquante (" + Guillemets(mesuresCle[i]) + " attendue).";
        if (i >= mesuresCle.size()) return debut + colonne + " " + Guillemets(mesuresFichier[i]) + " en trop.";
        if (mesuresCle[i] != mesuresFichier[i])
            return debut + colonne + " " + Guillemets(mesuresFichier[i]) + " au lieu de " +
                   Guillemets(mesuresCle[i]) + ".";
    }
    return std::nullopt;
}

std::optional<bool> SpecimenIdentifie::accord() const {
    // There is no verdict without a given species or without a leaf. Testing arret() here is also
    // what makes the dereference of feuille below valid.
    if (especeDonnee.empty() || identification.arret()) return std::nullopt;
    return identification.feuille->Espece == especeDonnee;
}

const std::vector<std::string>& ResultatLot::CandidatsDe(const SpecimenIdentifie& s) const {
    // The shared empty list lets the method return a reference when nothing is filed.
    // IdentifierLot files no candidates under -1, so an identified specimen gets this list.
    // Otherwise the reference points into the ResultatLot and lasts no longer than it.
    static const std::vector<std::string> aucun;
    const auto trouve = candidats.find(s.identification.coupletArret);
    return trouve == candidats.end() ? aucun : trouve->second;
}

ResultatLot IdentifierLot(const CleIdentification& cle, std::span<const dataset::TSpecimen> specimens) {
    ResultatLot r;
    r.specimens.reserve(specimens.size());
    for (const dataset::TSpecimen& s : specimens) {
        SpecimenIdentifie si{s.id, std::string(s.espece), Identifier(cle, s.caracteres)};
        const std::int32_t arret = si.identification.coupletArret;
        // The subtree is walked only for the first specimen that stops at a couplet: 500 stops at
        // one couplet cost one call of EspecesSous.
        if (arret >= 0 && !r.candidats.count(arret))
            r.candidats.emplace(arret, EspecesSous(cle.couplets[static_cast<std::size_t>(arret)]));
        // A lead to a null child counts as a stop here, although it has no couplet index and files
        // no candidates.
        if (si.identification.arret())
            ++r.arretes;
        else
            ++r.identifies;
        // Comparing with false leaves out the empty optional; negating the optional would count
        // specimens without a verdict as disagreements.
        if (si.accord() == false) ++r.desaccords;
        r.specimens.push_back(std::move(si));
    }
    return r;
}

std::vector<Drapeau> Drapeaux(const CleIdentification& cle, const SpecimenIdentifie& s) {
    std::vector<Drapeau> drapeaux;
    const Identification& id = s.identification;
    for (const Etape& e : id.chemin) {
        const render::Couplet& k = cle.couplets[static_cast<std::size_t>(e.couplet)];
        const Decision& d = e.decision;
        // An InconnuDecide flag may be followed by a range flag for the same step, because the
        // equivalent's value is checked against its own ranges.
        if (d.caractere >= 0 && d.caractere != k.caractere)
            drapeaux.push_back({TypeDrapeau::InconnuDecide, e.couplet, k.caractere, d.caractere, 0, {}});
        if (d.entreIntervalles)
            drapeaux.push_back({TypeDrapeau::EntreIntervalles, e.couplet, d.caractere, -1, d.valeur, {}});
        if (d.horsIntervalles)
            drapeaux.push_back({TypeDrapeau::HorsIntervalles, e.couplet, d.caractere, -1, d.valeur, {}});
    }
    if (id.coupletArret >= 0) {
        const render::Couplet& k = cle.couplets[static_cast<std::size_t>(id.coupletArret)];
        drapeaux.push_back({TypeDrapeau::InconnuArret, id.coupletArret, k.caractere, -1, 0, {}});
    }
    // Flags about the whole specimen carry -1 as their couplet, and their texts leave out the
    // couplet prefix.
    for (const HorsPlage& h : id.horsEspece)
        drapeaux.push_back({TypeDrapeau::HorsEspece, -1, h.caractere, -1, h.valeur, h.plage});
    if (s.accord() == false) drapeaux.push_back({TypeDrapeau::Desaccord, -1, -1, -1, 0, {}});
    return drapeaux;
}

std::string TexteDrapeau(const Drapeau& d, const std::vector<std::string>& mesures, const SpecimenIdentifie& s,
                         std::string_view separateur) {
    const std::string couplet = "couplet " + std::to_string(d.couplet + 1) + " : ";
    const std::string valeur = Nom(mesures, d.caractere) + " = " + text::TexteNombre(d.valeur, separateur);
    switch (d.type) {
        case TypeDrapeau::InconnuDecide:
            return couplet + Nom(mesures, d.caractere) + " inconnu, décidé par " + Nom(mesures, d.decidePar);
        case TypeDrapeau::InconnuArret:
            return couplet + Nom(mesures, d.caractere) + " inconnu et aucun caractère équivalent connu : arrêt";
        case TypeDrapeau::EntreIntervalles:
            return couplet + valeur + ", valeur entre les deux intervalles";
        case TypeDrapeau::HorsIntervalles:
            return couplet + valeur + ", hors des intervalles observés";
        case TypeDrapeau::HorsEspece:
            // The empty range has infinite bounds, so it must be caught before the interval is
            // printed.
            if (d.plage.vide()) return valeur + ", jamais mesuré chez l'espèce";
            return valeur + ", hors de l'intervalle observé de l'espèce [" +
                   text::TexteNombre(d.plage.min, separateur) + " ; " + text::TexteNombre(d.plage.max, separateur) +
                   "]";
        case TypeDrapeau::Desaccord:
            // Leaving the switch leads to the disagreement text, the one that needs the specimen's
            // given species.
            break;
    }
    return "désaccord avec l'espèce donnée (" + s.especeDonnee + ")";
}

std::string TexteSpecimen(const CleIdentification& cle, const ResultatLot& lot, const SpecimenIdentifie& s,
                          const std::vector<std::string>& mesures, std::string_view separateur) {
    const Identification& id = s.identification;
    std::string texte = std::to_string(s.ligne) + '\t';
    if (id.arret()) {
        texte += "arrêt (";
        const std::vector<std::string>& candidats = lot.CandidatsDe(s);
        // A stop without candidates prints empty parentheses.
        for (std::size_t i = 0; i < candidats.size(); ++i) texte += (i ? ", " : "") + candidats[i];
        texte += ")";
    } else {
        texte += id.feuille->Espece;
    }
    // The tab before the flags is written even when there are none, so a line has the same four
    // columns either way: number, outcome, path and flags.
    texte += '\t' + TexteChemin(id.chemin) + '\t';
    bool premier = true;
    for (const Drapeau& d : Drapeaux(cle, s)) {
        if (!premier) texte += " ; ";
        premier = false;
        texte += TexteDrapeau(d, mesures, s, separateur);
    }
    return texte + '\n';
}

// Disagreements are also counted among the identified, so only the first two figures add up to the
// number of specimens.
std::string TexteTotaux(const ResultatLot& lot) {
    return "Identifiés : " + std::to_string(lot.identifies) + ", arrêtés : " + std::to_string(lot.arretes) +
           ", en désaccord : " + std::to_string(lot.desaccords) + "\n";
}

}  // namespace morvane::analyse
