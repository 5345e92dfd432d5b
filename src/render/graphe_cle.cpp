// The vertices and edges of a key's tree, from its couplets.
#include "render/detail/graphe_cle.h"

#include "render/detail/nom_caractere.h"
#include "text/nombre.h"

namespace morvane::render::detail {

// Builds the vertices in one flat vector linked by index: the root first, then two children per
// couplet, the false side before the true one. A null root gives an empty vector, a lone leaf a
// single vertex. Otherwise the parent's couplet appends each child with its interval and
// equivalents, and a child that is itself a test gets its character and threshold when its own
// couplet comes up.
std::vector<Sommet> GrapheCle(const CleAExporter& cle) {
    std::vector<Sommet> sommets;
    if (cle.racine == nullptr) return sommets;
    if (cle.racine->IsFeuille) {
        Sommet feuille;
        feuille.genre = Sommet::Genre::Feuille;
        feuille.espece = cle.racine->Espece;
        sommets.push_back(std::move(feuille));
        return sommets;
    }
    // Couplets come in pre-order, so each one's vertex exists before its turn.
    std::vector<std::int32_t> sommetDuCouplet(cle.couplets.size(), -1);
    sommets.emplace_back();
    // Couplet 0 is the root's, so a root that is not a leaf needs at least one couplet.
    sommetDuCouplet[0] = 0;
    for (std::size_t i = 0; i < cle.couplets.size(); ++i) {
        const Couplet& k = cle.couplets[i];
        const std::int32_t v = sommetDuCouplet[i];
        {
            // The reference stays inside this block because the push_back below can reallocate the
            // vector.
            Sommet& s = sommets[static_cast<std::size_t>(v)];
            s.genre = Sommet::Genre::Test;
            s.couplet = static_cast<std::int32_t>(i) + 1;
            s.caractere = NomCaractere(cle.mesures, k.caractere);
            s.seuil = text::TexteNombre(k.seuil, cle.separateur);
            s.profondeur = k.profondeur;
        }
        for (const bool droite : {false, true}) {
            const Cote cote = CoteDe(k, droite);
            Sommet enfant;
            enfant.profondeur = k.profondeur + 1;
            enfant.intervalle = IntervalleCote(cote, cle.separateur);
            for (const CaractereEquivalent& e : k.equivalents)
                enfant.equivalents.push_back(
                    EntreeEquivalent(NomCaractere(cle.mesures, e.caractere), e, droite, k.tolerant, cle.separateur));
            if (cote.enfant == nullptr) {
                enfant.genre = Sommet::Genre::Absent;
            } else if (cote.enfant->IsFeuille) {
                enfant.genre = Sommet::Genre::Feuille;
                enfant.espece = cote.enfant->Espece;
            } else {
                // The child's index is the size before it is appended. If couplet 0 leads to a
                // leaf, then to a test, they become vertices 1 and 2, and the test's couplet adds
                // 3 and 4.
                sommetDuCouplet[static_cast<std::size_t>(cote.suivant)] = static_cast<std::int32_t>(sommets.size());
            }
            sommets[static_cast<std::size_t>(v)].enfants.push_back(static_cast<std::int32_t>(sommets.size()));
            sommets.push_back(std::move(enfant));
        }
    }
    return sommets;
}

}  // namespace morvane::render::detail
