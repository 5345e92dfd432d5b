// Split primitives.
#include "tree/primitives.h"

#include <limits>

#include "tree/dictionnaire_especes.h"

namespace morvane::tree {

using dataset::Inconnu;
using dataset::Valeur;

bool HasCaractereConnu(std::span<const double> L) {
    for (double v : L)
        if (v != Inconnu) return true;
    return false;
}

// The three lists are appended to, not cleared, so what they already hold stays in front.
void SplitSpecimens(const ListeSpecimens& Specimens, std::int32_t IndexCaract, double Seuil,
                    ListeSpecimens& Gauche, ListeSpecimens& Droite, ListeSpecimens& Inconnus) {
    for (const dataset::TSpecimen* s : Specimens) {
        const double v = Valeur(*s, IndexCaract);
        // The unknown value is tested first: it is -1, and any threshold of -1 or more would
        // otherwise send it to Gauche.
        if (v == Inconnu)
            Inconnus.push_back(s);
        else if (v <= Seuil)
            Gauche.push_back(s);
        else
            Droite.push_back(s);
    }
}

std::string EspeceMajoritaire(const ListeSpecimens& Specimens) {
    DictionnaireEspeces<std::int32_t> Dico;
    // The count is raised at once through the returned reference, because a later insertion may
    // grow the table and move its slots.
    for (const dataset::TSpecimen* s : Specimens) ++Dico.Obtenir(s->espece, 0);
    std::int32_t MaxCount = -1;
    std::string MaxEspece;
    Dico.Parcourir([&](const std::string& espece, std::int32_t compte) {
        // The strict comparison keeps the first of equal counts: 3, 5, 5 in slot order gives the
        // second label. An empty list gives an empty string.
        if (compte > MaxCount) {
            MaxCount = compte;
            MaxEspece = espece;
        }
    });
    return MaxEspece;
}

// The maps serve as sets, and their values are not read. The walk cannot stop early, so the flag
// spares the remaining lookups after a first shared label. An empty side gives true.
bool IsSplitRespectantLesEspeces(const ListeSpecimens& Gauche, const ListeSpecimens& Droite) {
    DictionnaireEspeces<bool> mapG, mapD;
    for (const dataset::TSpecimen* s : Gauche) mapG.Obtenir(s->espece, true);
    for (const dataset::TSpecimen* s : Droite) mapD.Obtenir(s->espece, true);
    bool respecte = true;
    mapG.Parcourir([&](const std::string& espece, bool) {
        if (respecte && mapD.Trouver(espece) != nullptr) respecte = false;
    });
    return respecte;
}

// The largest finite double stands for "nothing found", so a list whose known values all equal it
// also gives -1. Values 3, -1, 7 give 3.
double BorneMin(const ListeSpecimens& Specs, std::int32_t idx) {
    constexpr double plusGrand = std::numeric_limits<double>::max();
    double m = plusGrand;
    for (const dataset::TSpecimen* s : Specs) {
        const double v = Valeur(*s, idx);
        if (v != Inconnu && v < m) m = v;
    }
    return m == plusGrand ? Inconnu : m;
}

double BorneMax(const ListeSpecimens& Specs, std::int32_t idx) {
    // The start is the negated max(), since min() is the smallest positive normal double and would
    // hide zero and negative values.
    constexpr double plusPetit = -std::numeric_limits<double>::max();
    double m = plusPetit;
    for (const dataset::TSpecimen* s : Specs) {
        const double v = Valeur(*s, idx);
        if (v != Inconnu && v > m) m = v;
    }
    return m == plusPetit ? Inconnu : m;
}

}  // namespace morvane::tree
