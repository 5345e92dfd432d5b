// The numbered dichotomous key: one couplet k / k' per test node, numbered in pre-order.
#include "render/cle.h"

#include <utility>

#include "render/couplets.h"
#include "render/detail/nom_caractere.h"
#include "text/nombre.h"
#include "tree/primitives.h"

namespace morvane::render {

using dataset::ListeSpecimens;
using tree::TNoeud;

namespace {

constexpr const char* Fleche = "\xE2\x86\x92 ";  // "→ "

// Recurses as deep as the tree (at most 1000 test nodes from the builders); a level
// takes about 0.6 KB of stack, 1 KB under ASan.
void Parcours(const TNoeud* N, const ListeSpecimens& SubSpecimens, const std::vector<std::string>& mesures,
              bool caracteresEquivalents, RechercheEquivalents recherche, std::vector<Couplet>& couplets) {
    if (N == nullptr || N->IsFeuille) return;
    const std::size_t position = couplets.size();
    couplets.emplace_back();
    const std::int32_t c = N->IndexCaractere;

    // Specimens unknown on c take no part in this couplet nor in any below it.
    ListeSpecimens gauche, droite, inconnus;
    tree::SplitSpecimens(SubSpecimens, c, N->Seuil, gauche, droite, inconnus);
    std::vector<CaractereEquivalent> equivalents;
    if (caracteresEquivalents) equivalents = recherche(SubSpecimens, gauche, droite, mesures.size(), c);
    detail::NomCaractere(mesures, c);

    Couplet& k = couplets[position];
    k.noeud = N;
    k.caractere = c;
    k.seuil = N->Seuil;
    k.minGauche = tree::BorneMin(gauche, c);
    k.maxGauche = tree::BorneMax(gauche, c);
    k.minDroite = tree::BorneMin(droite, c);
    k.maxDroite = tree::BorneMax(droite, c);
    k.equivalents = std::move(equivalents);

    const auto suivant = [&](const TNoeud* enfant) {
        return enfant != nullptr && !enfant->IsFeuille ? static_cast<std::int32_t>(couplets.size()) : -1;
    };
    const std::int32_t suivantGauche = suivant(N->Gauche.get());
    couplets[position].suivantGauche = suivantGauche;
    Parcours(N->Gauche.get(), gauche, mesures, caracteresEquivalents, recherche, couplets);
    const std::int32_t suivantDroite = suivant(N->Droite.get());
    couplets[position].suivantDroite = suivantDroite;
    Parcours(N->Droite.get(), droite, mesures, caracteresEquivalents, recherche, couplets);
}

// A missing child has neither species nor number: "[nil]" marks the hole as the
// listing does, rather than inventing a lead.
std::string Renvoi(const TNoeud* enfant, std::int32_t suivant) {
    if (enfant == nullptr) return std::string(Fleche) + "[nil]";
    if (enfant->IsFeuille) return "\r\n" + std::string(Fleche) + enfant->Espece;
    return Fleche + std::to_string(suivant + 1);
}

}  // namespace

std::vector<Couplet> CoupletsDeLaCle(const TNoeud* Noeud, const ListeSpecimens& Specimens,
                                     const std::vector<std::string>& mesures, bool caracteresEquivalents,
                                     RechercheEquivalents recherche) {
    std::vector<Couplet> couplets;
    Parcours(Noeud, Specimens, mesures, caracteresEquivalents, recherche, couplets);
    return couplets;
}

std::string ArbreToCleBotanique(const TNoeud* Noeud, const ListeSpecimens& Specimens,
                                const std::vector<std::string>& mesures, bool caracteresEquivalents,
                                std::string_view separateur, RechercheEquivalents recherche) {
    const std::string indent = "\t";
    std::string texte;
    const std::vector<Couplet> couplets = CoupletsDeLaCle(Noeud, Specimens, mesures, caracteresEquivalents, recherche);
    for (std::size_t i = 0; i < couplets.size(); ++i) {
        const Couplet& k = couplets[i];
        const std::string numero = std::to_string(i + 1);
        const std::string& nom = mesures[static_cast<std::size_t>(k.caractere)];
        const auto ligne = [&](const std::string& marque, double min, double max, bool droite) {
            texte += marque + ": " + nom + " dans [" + text::TexteNombre(min, separateur) + " ; " +
                     text::TexteNombre(max, separateur) + "]" +
                     TexteEquivalents(k.equivalents, mesures, droite, indent, separateur) + " " +
                     (droite ? Renvoi(k.noeud->Droite.get(), k.suivantDroite)
                             : Renvoi(k.noeud->Gauche.get(), k.suivantGauche)) +
                     "\r\n";
        };
        ligne(numero, k.minGauche, k.maxGauche, false);
        ligne(numero + "'", k.minDroite, k.maxDroite, true);
    }
    return texte;
}

}  // namespace morvane::render
