// The couplets of the botanical key: one pre-order walk, left first, with an explicit stack.
#include "render/couplets.h"

#include <utility>

#include "render/detail/nom_caractere.h"
#include "text/nombre.h"
#include "tree/primitives.h"

namespace morvane::render {

using dataset::ListeSpecimens;
using tree::TNoeud;

namespace {

struct ATraiter {
    const TNoeud* noeud;
    ListeSpecimens specimens;
    std::int32_t depuis;  // position of the couplet that leads here, -1 for the root
    bool depuisDroite;
    std::int32_t profondeur;
};

}  // namespace

std::vector<Couplet> CoupletsDeLaCle(const TNoeud* Noeud, const ListeSpecimens& Specimens,
                                     const std::vector<std::string>& mesures, bool caracteresEquivalents,
                                     RechercheEquivalents recherche) {
    std::vector<Couplet> couplets;
    std::vector<ATraiter> pile;
    if (Noeud != nullptr && !Noeud->IsFeuille) pile.push_back({Noeud, Specimens, -1, false, 0});

    while (!pile.empty()) {
        ATraiter t = std::move(pile.back());
        pile.pop_back();
        const TNoeud* n = t.noeud;
        const std::int32_t c = n->IndexCaractere;
        const auto position = static_cast<std::int32_t>(couplets.size());

        // Specimens unknown on c take no part in this couplet nor in any below it.
        ListeSpecimens gauche, droite, inconnus;
        tree::SplitSpecimens(t.specimens, c, n->Seuil, gauche, droite, inconnus);
        Couplet k;
        if (caracteresEquivalents) k.equivalents = recherche(t.specimens, gauche, droite, mesures.size(), c);
        detail::NomCaractere(mesures, c);  // the key names the character after its equivalents
        k.noeud = n;
        k.caractere = c;
        k.seuil = n->Seuil;
        k.minGauche = tree::BorneMin(gauche, c);
        k.maxGauche = tree::BorneMax(gauche, c);
        k.minDroite = tree::BorneMin(droite, c);
        k.maxDroite = tree::BorneMax(droite, c);
        k.depuis = t.depuis;
        k.depuisDroite = t.depuisDroite;
        k.profondeur = t.profondeur;
        if (t.depuis >= 0) {
            Couplet& parent = couplets[static_cast<std::size_t>(t.depuis)];
            (t.depuisDroite ? parent.suivantDroite : parent.suivantGauche) = position;
        }
        couplets.push_back(std::move(k));

        // Right stacked first, so that the left subtree is numbered first.
        if (n->Droite && !n->Droite->IsFeuille)
            pile.push_back({n->Droite.get(), std::move(droite), position, true, t.profondeur + 1});
        if (n->Gauche && !n->Gauche->IsFeuille)
            pile.push_back({n->Gauche.get(), std::move(gauche), position, false, t.profondeur + 1});
    }
    return couplets;
}

Cote CoteDe(const Couplet& k, bool droite) {
    return droite ? Cote{k.minDroite, k.maxDroite, k.noeud->Droite.get(), k.suivantDroite}
                  : Cote{k.minGauche, k.maxGauche, k.noeud->Gauche.get(), k.suivantGauche};
}

std::string IntervalleCote(const Cote& cote, std::string_view separateur) {
    return "[" + text::TexteNombre(cote.min, separateur) + " ; " + text::TexteNombre(cote.max, separateur) + "]";
}

std::string NumeroLigne(std::int32_t position, bool droite) {
    std::string texte = std::to_string(position + 1);
    if (droite) texte += '\'';
    return texte;
}

}  // namespace morvane::render
