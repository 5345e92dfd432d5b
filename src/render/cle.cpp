// The numbered dichotomous key: one couplet k / k' per test node, numbered in pre-order.
#include "render/cle.h"

#include <charconv>

#include "render/couplets.h"

namespace morvane::render {

using dataset::ListeSpecimens;
using tree::TNoeud;

namespace {

constexpr const char* Fleche = "\xE2\x86\x92 ";  // "→ "

void AjouterEntier(std::string& texte, std::int64_t n) {
    char chiffres[24];
    const auto fin = std::to_chars(chiffres, chiffres + sizeof chiffres, n).ptr;
    texte.append(chiffres, fin);
}

// A missing child has neither species nor number: "[nil]" marks the hole as the
// listing does, rather than inventing a lead.
void AjouterRenvoi(std::string& texte, const TNoeud* enfant, std::int32_t suivant) {
    if (enfant == nullptr) {
        texte += Fleche;
        texte += "[nil]";
    } else if (enfant->IsFeuille) {
        texte += "\r\n";
        texte += Fleche;
        texte += enfant->Espece;
    } else {
        texte += Fleche;
        AjouterEntier(texte, static_cast<std::int64_t>(suivant) + 1);
    }
}

}  // namespace

std::string ArbreToCleBotanique(const TNoeud* Noeud, const ListeSpecimens& Specimens,
                                const std::vector<std::string>& mesures, bool caracteresEquivalents,
                                std::string_view separateur, RechercheEquivalents recherche,
                                ParallelismeCouplets parallelisme) {
    const std::vector<Couplet> couplets =
        CoupletsDeLaCle(Noeud, Specimens, mesures, caracteresEquivalents, recherche, parallelisme);
    // Written in place into one text: a key of a large table runs to tens of megabytes.
    std::string texte;
    texte.reserve(couplets.size() * 128);
    for (std::size_t i = 0; i < couplets.size(); ++i) {
        const Couplet& k = couplets[i];
        const std::string& nom = mesures[static_cast<std::size_t>(k.caractere)];
        for (const bool droite : {false, true}) {
            const Cote cote = CoteDe(k, droite);
            // "k: nom dans [min ; max]", k' for the second line.
            AjouterEntier(texte, static_cast<std::int64_t>(i) + 1);
            if (droite) texte += '\'';
            texte += ": ";
            texte += nom;
            texte += " dans ";
            AjouterIntervalle(texte, cote.min, cote.max, " ; ", separateur);
            AjouterTexteEquivalents(texte, k.equivalents, mesures, droite, "\t", separateur);
            texte += ' ';
            AjouterRenvoi(texte, cote.enfant, cote.suivant);
            texte += "\r\n";
        }
    }
    return texte;
}

}  // namespace morvane::render
