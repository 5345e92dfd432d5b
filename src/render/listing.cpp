// The indented tree listing: two branch lines per test node, one line per leaf.
#include "render/listing.h"

#include <algorithm>

#include "render/detail/nom_caractere.h"
#include "render/equivalents.h"
#include "text/nombre.h"
#include "tree/primitives.h"

namespace morvane::render {

using tree::TNoeud;

namespace {

// Appends to one buffer: returning each subtree's text would copy the deep lines
// once per level above them. Recurses as deep as the tree (at most 1000 test nodes
// from the builders), about 0.5 KB of stack a level, 1 KB under ASan.
void EcrireNoeud(std::string& texte, const TNoeud* Noeud, const ListeSpecimens& Specimens,
                 const std::vector<std::string>& mesures, bool caracteresEquivalents, std::int32_t Profondeur,
                 std::string_view separateur, RechercheEquivalents recherche) {
    if (Noeud == nullptr) {
        texte += "[nil]\r\n";
        return;
    }
    const std::string indent(static_cast<std::size_t>(std::max<std::int32_t>(Profondeur, 0)), '\t');
    if (Noeud->IsFeuille) {
        texte += "\r\n" + indent + Noeud->Espece;
        return;
    }

    const std::int32_t c = Noeud->IndexCaractere;
    // Specimens unknown on c go nowhere below: they count in no branch of this subtree.
    ListeSpecimens gauche, droite, inconnus;
    tree::SplitSpecimens(Specimens, c, Noeud->Seuil, gauche, droite, inconnus);

    std::string equivalentsGauche, equivalentsDroite;
    if (caracteresEquivalents) {
        const std::vector<CaractereEquivalent> equivalents = recherche(Specimens, gauche, droite, mesures.size(), c);
        equivalentsGauche = TexteEquivalents(equivalents, mesures, false, indent, separateur);
        equivalentsDroite = TexteEquivalents(equivalents, mesures, true, indent, separateur);
    }

    const auto ligneBranche = [&](const ListeSpecimens& cote) {
        return "\r\n" + indent + "-> " + detail::NomCaractere(mesures, c) + std::to_string(c) + " dans [" +
               text::TexteNombre(tree::BorneMin(cote, c), separateur) + " ; " +
               text::TexteNombre(tree::BorneMax(cote, c), separateur) + "]";
    };

    texte += ligneBranche(gauche);
    texte += equivalentsGauche;
    EcrireNoeud(texte, Noeud->Gauche.get(), gauche, mesures, caracteresEquivalents, Profondeur + 1, separateur,
                recherche);
    texte += ligneBranche(droite);
    texte += equivalentsDroite;
    EcrireNoeud(texte, Noeud->Droite.get(), droite, mesures, caracteresEquivalents, Profondeur + 1, separateur,
                recherche);
}

}  // namespace

std::string ArbreToString(const TNoeud* Noeud, const ListeSpecimens& Specimens, const std::vector<std::string>& mesures,
                          bool caracteresEquivalents, std::int32_t Profondeur, std::string_view separateur,
                          RechercheEquivalents recherche) {
    std::string texte;
    EcrireNoeud(texte, Noeud, Specimens, mesures, caracteresEquivalents, Profondeur, separateur, recherche);
    return texte;
}

}  // namespace morvane::render
