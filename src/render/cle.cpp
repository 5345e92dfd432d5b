// The numbered dichotomous key: one couplet k / k' per test node, numbered in pre-order.
#include "render/cle.h"

#include <charconv>

#include "render/couplets.h"
#include "text/nombre.h"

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

// "[min<entre>max]", as IntervalleCote and IntervalleEquivalent write it.
void AjouterIntervalle(std::string& texte, double min, double max, const char* entre, std::string_view separateur) {
    texte += '[';
    texte += text::TexteNombre(min, separateur);
    texte += entre;
    texte += text::TexteNombre(max, separateur);
    texte += ']';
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
            // TexteEquivalents with a TAB indent.
            for (const CaractereEquivalent& e : k.equivalents) {
                texte += "\r\n\t-> ";
                texte += mesures[static_cast<std::size_t>(e.caractere)];
                texte += " dans ";
                AjouterIntervalle(texte, droite ? e.minDroite : e.minGauche, droite ? e.maxDroite : e.maxGauche, ", ",
                                  separateur);
            }
            texte += ' ';
            AjouterRenvoi(texte, cote.enfant, cote.suivant);
            texte += "\r\n";
        }
    }
    return texte;
}

}  // namespace morvane::render
