// The numbered dichotomous key: one couplet k / k' per test node, numbered in pre-order.
#include "render/cle.h"

#include "render/couplets.h"

namespace morvane::render {

using dataset::ListeSpecimens;
using tree::TNoeud;

namespace {

constexpr const char* Fleche = "\xE2\x86\x92 ";  // "→ "

// A missing child has neither species nor number: "[nil]" marks the hole as the
// listing does, rather than inventing a lead.
std::string Renvoi(const TNoeud* enfant, std::int32_t suivant) {
    if (enfant == nullptr) return std::string(Fleche) + "[nil]";
    if (enfant->IsFeuille) return "\r\n" + std::string(Fleche) + enfant->Espece;
    return Fleche + std::to_string(suivant + 1);
}

}  // namespace

std::string ArbreToCleBotanique(const TNoeud* Noeud, const ListeSpecimens& Specimens,
                                const std::vector<std::string>& mesures, bool caracteresEquivalents,
                                std::string_view separateur, RechercheEquivalents recherche) {
    const std::string indent = "\t";
    std::string texte;
    const std::vector<Couplet> couplets = CoupletsDeLaCle(Noeud, Specimens, mesures, caracteresEquivalents, recherche);
    for (std::size_t i = 0; i < couplets.size(); ++i) {
        const Couplet& k = couplets[i];
        const std::string& nom = mesures[static_cast<std::size_t>(k.caractere)];
        for (const bool droite : {false, true}) {
            const Cote cote = CoteDe(k, droite);
            texte += NumeroLigne(static_cast<std::int32_t>(i), droite) + ": " + nom + " dans " +
                     IntervalleCote(cote, separateur) +
                     TexteEquivalents(k.equivalents, mesures, droite, indent, separateur) + " " +
                     Renvoi(cote.enfant, cote.suivant) + "\r\n";
        }
    }
    return texte;
}

}  // namespace morvane::render
