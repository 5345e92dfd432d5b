// Equivalent characters, by the exhaustive search over every specimen's value as a
// threshold; the reference that any faster search must agree with.
#include "reference/render/equivalents_litteraux.h"

#include <limits>
#include <unordered_set>

#include "text/nombre.h"

namespace morvane::reference {

using dataset::Inconnu;
using dataset::TSpecimen;
using dataset::Valeur;

namespace {

using EnsembleIds = std::unordered_set<std::int32_t>;

// True when `ids` holds exactly the specimens of `partie`: as many members, and no id missing.
bool IsIdentique(const ListeSpecimens& partie, const EnsembleIds& ids, const EnsembleIds& idRef) {
    // `ids` must have been filled from `partie`. Sets drop duplicate ids, so the sizes count
    // distinct specimens, and equal sizes with every id found mean equal sets: {1, 2} against {1,
    // 3} passes here and fails below on 2.
    if (ids.size() != idRef.size()) return false;
    for (const TSpecimen* s : partie)
        if (!idRef.contains(s->id)) return false;
    return true;
}

// With a comma as decimal separator, the bounds 10.5 and 12 read [10,5, 12]: the comma between the
// bounds does not change with `separateur`.
std::string Entree(const std::string& nom, double min, double max, std::string_view separateur) {
    return nom + " dans [" + text::TexteNombre(min, separateur) + ", " + text::TexteNombre(max, separateur) + "]";
}

// Each entry brings its own line break in front, so the text can follow a line already begun, and
// an empty list gives an empty text.
std::string Joindre(const std::vector<std::string>& entrees, const std::string& indent) {
    std::string texte;
    for (const std::string& entree : entrees) texte += "\r\n" + indent + "-> " + entree;
    return texte;
}

}  // namespace

// The result is in ascending character order, with at most one entry per character. Each known
// value costs a full pass over Specimens, so the time grows with the square of the list.
std::vector<render::CaractereEquivalent> CaracteresEquivalents(const ListeSpecimens& Specimens,
                                                               const ListeSpecimens& Gauche,
                                                               const ListeSpecimens& Droite,
                                                               std::size_t nombreCaracteres, std::int32_t idxRef) {
    EnsembleIds idRefG, idRefD;
    for (const TSpecimen* s : Gauche) idRefG.insert(s->id);
    for (const TSpecimen* s : Droite) idRefD.insert(s->id);
    std::vector<render::CaractereEquivalent> trouves;

    constexpr double plusGrand = std::numeric_limits<double>::max();
    // Working lists of one threshold, kept across thresholds only to reuse their memory.
    ListeSpecimens G, D, Inc;
    EnsembleIds idG, idD;

    const auto nombre = static_cast<std::int32_t>(nombreCaracteres);
    for (std::int32_t idx = 0; idx < nombre; ++idx) {
        if (idx == idxRef) continue;

        // With unique ids, only the highest value of the left side can match: for 10.5 and 12 on
        // the left and 20 on the right, 10.5 leaves 12 in D, while 12 splits as wanted. The order
        // of the candidates then does not affect the result.
        for (const TSpecimen* candidat : Specimens) {
            const double seuil = Valeur(*candidat, idx);
            if (seuil == Inconnu) continue;

            G.clear();
            D.clear();
            Inc.clear();
            double minG = plusGrand, maxG = -plusGrand, minD = plusGrand, maxD = -plusGrand;
            for (const TSpecimen* s : Specimens) {
                const double val = Valeur(*s, idx);
                // An unknown value joins neither side, so a specimen of Gauche or Droite without
                // this character leaves its set one id short. A known value on a specimen of
                // neither side adds an id instead; both reject the character.
                if (val == Inconnu) {
                    Inc.push_back(s);
                } else if (val <= seuil) {
                    G.push_back(s);
                    // Strict comparisons keep the first of equal values, so between -0.0 and 0.0
                    // the list order decides the sign of the bound.
                    if (val < minG) minG = val;
                    if (val > maxG) maxG = val;
                } else {
                    D.push_back(s);
                    if (val < minD) minD = val;
                    if (val > maxD) maxD = val;
                }
            }
            idG.clear();
            idD.clear();
            for (const TSpecimen* s : G) idG.insert(s->id);
            for (const TSpecimen* s : D) idD.insert(s->id);

            const bool identiqueG = IsIdentique(G, idG, idRefG);
            const bool identiqueD = IsIdentique(D, idD, idRefD);
            // An empty side has no range to show: its start values would read as real bounds.
            if (identiqueG && identiqueD && !D.empty()) {
                trouves.push_back({idx, minG, maxG, minD, maxD});
                break;
            }
        }
    }
    return trouves;
}

void TrouverCaracteresEquivalentsParTexte(const ListeSpecimens& Specimens, const ListeSpecimens& Gauche,
                                          const ListeSpecimens& Droite, const std::vector<std::string>& mesures,
                                          std::int32_t idxRef, std::string& equivalentsGauche,
                                          std::string& equivalentsDroite, const std::string& indent,
                                          std::string_view separateur) {
    // Emptied first, so that an error leaves no stale text behind.
    equivalentsGauche.clear();
    equivalentsDroite.clear();
    std::vector<std::string> texteG, texteD;
    for (const render::CaractereEquivalent& e : CaracteresEquivalents(Specimens, Gauche, Droite, mesures.size(), idxRef)) {
        // The search took mesures.size() as its character count, so this index always has a name.
        const std::string& nom = mesures[static_cast<std::size_t>(e.caractere)];
        texteG.push_back(Entree(nom, e.minGauche, e.maxGauche, separateur));
        texteD.push_back(Entree(nom, e.minDroite, e.maxDroite, separateur));
    }
    equivalentsGauche = Joindre(texteG, indent);
    equivalentsDroite = Joindre(texteD, indent);
}

}  // namespace morvane::reference
