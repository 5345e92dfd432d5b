// Literal botanical key: one couplet k / k' per test node, numbered in pre-order.
#include "reference/render/rendu_litteral.h"

#include <unordered_map>

#include "reference/render/nom_caractere.h"
#include "text/nombre.h"
#include "tree/primitives.h"

namespace morvane::reference {

using dataset::ListeSpecimens;
using tree::TNoeud;

namespace {

constexpr const char* Fleche = "\xE2\x86\x92 ";  // "→ "

// The state of one ArbreToCleBotanique call, shared by its two passes.
struct Cle {
    Cle(const std::vector<std::string>& mesures_, bool caracteresEquivalents_, std::string_view separateur_)
        : mesures(mesures_), caracteresEquivalents(caracteresEquivalents_), separateur(separateur_) {}

    const std::vector<std::string>& mesures;
    bool caracteresEquivalents;
    std::string_view separateur;

    std::unordered_map<const TNoeud*, std::int32_t> IndexMap;  // test nodes only, by identity
    std::int32_t compteur = 1;
    std::vector<std::string> Lignes;  // two per couplet, in couplet order

    // Both passes recurse as deep as the tree (at most 1000 test nodes from the
    // builders); a level takes about 0.6 KB of stack, 1 KB under ASan.

    // Pre-order, left first, so that numbers follow the order in which Parcours writes couplets.
    void IndexN(const TNoeud* N) {
        if (N == nullptr || N->IsFeuille) return;
        IndexMap[N] = compteur++;
        IndexN(N->Gauche.get());
        IndexN(N->Droite.get());
    }

    // A missing child has neither species nor number: "[nil]" marks the hole as the
    // listing does, rather than inventing a lead.
    std::string Renvoi(const TNoeud* enfant) const {
        if (enfant == nullptr) return std::string(Fleche) + "[nil]";
        if (enfant->IsFeuille) return "\r\n" + std::string(Fleche) + enfant->Espece;
        return Fleche + std::to_string(IndexMap.at(enfant));
    }

    std::string Ligne(const std::string& numero, std::int32_t c, const ListeSpecimens& cote,
                      const std::string& equivalents, const std::string& renvoi) const {
        return numero + ": " + detail::NomCaractere(mesures, c) + " dans [" +
               text::TexteNombre(tree::BorneMin(cote, c), separateur) + " ; " +
               text::TexteNombre(tree::BorneMax(cote, c), separateur) + "]" + equivalents + " " + renvoi;
    }

    void Parcours(const TNoeud* N, const ListeSpecimens& SubSpecimens) {
        const auto trouve = IndexMap.find(N);
        if (trouve == IndexMap.end()) return;
        const std::int32_t idxCourant = trouve->second;
        const std::int32_t c = N->IndexCaractere;

        // Specimens unknown on c take no part in this couplet nor in any below it.
        ListeSpecimens gauche, droite, inconnus;
        tree::SplitSpecimens(SubSpecimens, c, N->Seuil, gauche, droite, inconnus);

        const std::string idxGauche = Renvoi(N->Gauche.get());
        const std::string idxDroite = Renvoi(N->Droite.get());

        const std::string indent = "\t";
        std::string equivalentsGauche, equivalentsDroite;
        if (caracteresEquivalents)
            TrouverCaracteresEquivalentsParTexte(SubSpecimens, gauche, droite, mesures, c, equivalentsGauche,
                                                 equivalentsDroite, indent, separateur);

        const std::string numero = std::to_string(idxCourant);
        Lignes.push_back(Ligne(numero, c, gauche, equivalentsGauche, idxGauche));
        Lignes.push_back(Ligne(numero + "'", c, droite, equivalentsDroite, idxDroite));

        Parcours(N->Gauche.get(), gauche);
        Parcours(N->Droite.get(), droite);
    }
};

}  // namespace

std::string ArbreToCleBotanique(const TNoeud* Noeud, const ListeSpecimens& Specimens,
                                const std::vector<std::string>& mesures, bool caracteresEquivalents,
                                std::string_view separateur) {
    Cle cle(mesures, caracteresEquivalents, separateur);
    cle.IndexN(Noeud);
    cle.Parcours(Noeud, Specimens);

    std::string texte;
    for (const std::string& ligne : cle.Lignes) {
        texte += ligne;
        texte += "\r\n";
    }
    return texte;
}

}  // namespace morvane::reference
