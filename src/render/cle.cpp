// The numbered dichotomous key: one couplet k / k' per test node, numbered in pre-order.
#include "render/cle.h"

#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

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

// The key's text from its couplets.
std::string TexteDeLaCle(const std::vector<Couplet>& couplets, const std::vector<std::string>& mesures,
                         std::string_view separateur, ParallelismeCouplets parallelisme) {
    // Couplets [debut, fin) written at the end of `texte`.
    const auto ecrire = [&](std::string& texte, std::size_t debut, std::size_t fin) {
        for (std::size_t i = debut; i < fin; ++i) {
            const Couplet& k = couplets[i];
            const std::string& nom = mesures[static_cast<std::size_t>(k.caractere)];
            for (const bool droite : {false, true}) {
                const Cote cote = CoteDe(k, droite);
                // "k: nom dans [min ; max]" ("k: nom min–max" in a tolerant key), k' for
                // the second line.
                AjouterNumeroDeBranche(texte, static_cast<std::int64_t>(i) + 1, droite);
                texte += ": ";
                texte += nom;
                AjouterPlageCote(texte, cote, separateur);
                AjouterTexteEquivalents(texte, k.equivalents, mesures, droite, "\t", separateur, k.tolerant);
                texte += ' ';
                AjouterRenvoi(texte, cote.enfant, cote.suivant);
                texte += "\r\n";
            }
        }
    };
    // Written in place into one text: a key of a large table runs to tens of megabytes. Its
    // numbers take most of the time: a large key's are written in parts on the threads,
    // then put end to end.
    const std::size_t parties =
        parallelisme.fils > 1
            ? std::min(parallelisme.fils, couplets.size() / std::max<std::size_t>(parallelisme.coupletsParPartie, 1))
            : 0;
    std::string texte;
    if (parties < 2) {
        texte.reserve(couplets.size() * 128);
        ecrire(texte, 0, couplets.size());
        return texte;
    }
    const auto debutDe = [&](std::size_t p) { return couplets.size() * p / parties; };
    std::vector<std::string> textes(parties);
    oneapi::tbb::task_arena arene(static_cast<int>(parties));
    arene.execute([&] {
        oneapi::tbb::parallel_for(std::size_t{0}, parties, [&](std::size_t p) {
            textes[p].reserve((debutDe(p + 1) - debutDe(p)) * 128);
            ecrire(textes[p], debutDe(p), debutDe(p + 1));
        });
    });
    std::size_t taille = 0;
    for (const std::string& t : textes) taille += t.size();
    texte.reserve(taille);
    for (std::string& t : textes) {
        texte += t;
        std::string().swap(t);
    }
    return texte;
}

}  // namespace

std::string ArbreToCleBotanique(const TNoeud* Noeud, const ListeSpecimens& Specimens,
                                const std::vector<std::string>& mesures, bool caracteresEquivalents,
                                std::string_view separateur, RechercheEquivalents recherche,
                                ParallelismeCouplets parallelisme) {
    return TexteDeLaCle(CoupletsDeLaCle(Noeud, Specimens, mesures, caracteresEquivalents, recherche, parallelisme),
                        mesures, separateur, parallelisme);
}

std::string ArbreToCleBotanique(const TNoeud* Noeud, const ListeSpecimens& Specimens,
                                const std::vector<std::string>& mesures, bool caracteresEquivalents,
                                std::string_view separateur, const tree::ReglesConstruction& regles,
                                ParallelismeCouplets parallelisme) {
    return TexteDeLaCle(CoupletsDeLaCle(Noeud, Specimens, mesures, caracteresEquivalents, regles, parallelisme),
                        mesures, separateur, parallelisme);
}

}  // namespace morvane::render
