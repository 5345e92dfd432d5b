// CART induction, the literal way, frozen as first written: every threshold of every character
// re-partitions the whole node.
#include "reference/tree/construction_litterale.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>

#include "commun/erreurs.h"
#include "tree/dictionnaire_especes.h"

static_assert(std::numeric_limits<long double>::digits == 64,
              "the gap test needs an extended-precision long double (64-bit significand)");

namespace morvane::reference {

using tree::BorneMax;
using tree::BorneMin;
using tree::DictionnaireEspeces;
using tree::EspeceMajoritaire;
using tree::HasCaractereConnu;
using tree::IsSplitRespectantLesEspeces;
using tree::SplitSpecimens;
using tree::TNoeud;

using dataset::Inconnu;
using dataset::TSpecimen;
using dataset::Valeur;

namespace {

// Whether the two sides lie more than the character's minimal gap apart. The sum is
// kept at extended precision: rounded to double, 1.2 + 0.1 would equal 1.3 and
// reject a test that leaves exactly the gap.
bool IsEcartRespecte(double maxG, double minD, const std::vector<double>& MinEcarts, std::int32_t idx) {
    if (idx < 0 || static_cast<std::size_t>(idx) >= MinEcarts.size()) throw ErreurHorsLimites();
    const long double borne = static_cast<long double>(maxG) + static_cast<long double>(MinEcarts[idx]);
    return static_cast<long double>(minD) > borne;
}

}  // namespace

double Gini(const ListeSpecimens& Specimens) {
    DictionnaireEspeces<std::int32_t> Counts;
    for (const TSpecimen* s : Specimens) ++Counts.Obtenir(s->espece, 0);
    const double n = static_cast<double>(Specimens.size());
    double sum = 0;
    // The walk order fixes the order of the terms, hence the last bits of the sum.
    Counts.Parcourir([&](const std::string&, std::int32_t count) {
        const double q = count / n;
        sum = sum + q * q;
    });
    return 1 - sum;
}

void MeilleurSplit(const ListeSpecimens& Specimens, std::int32_t& IndexCaractere, double& MeilleurSeuil,
                   bool regrouperEspeces, const std::vector<std::int32_t>& caracteresOK,
                   const std::vector<double>& MinEcarts) {
    IndexCaractere = -1;
    MeilleurSeuil = 0;
    double bestGini = std::numeric_limits<double>::max();
    for (const std::int32_t idx : caracteresOK) {
        std::vector<double> valeurs;
        for (const TSpecimen* s : Specimens) {
            const double v = Valeur(*s, idx);
            if (v != Inconnu) valeurs.push_back(v);
        }
        std::sort(valeurs.begin(), valeurs.end());
        for (const double seuil : valeurs) {
            ListeSpecimens G, D, Inc;
            SplitSpecimens(Specimens, idx, seuil, G, D, Inc);
            if (G.empty() || D.empty()) continue;
            if (regrouperEspeces && !IsSplitRespectantLesEspeces(G, D)) continue;
            if (!IsEcartRespecte(BorneMax(G, idx), BorneMin(D, idx), MinEcarts, idx)) continue;
            // Inc has no value to compare: it weighs in neither side nor the total.
            const double giniG = Gini(G);
            const double giniD = Gini(D);
            const double tailleG = static_cast<double>(G.size());
            const double tailleD = static_cast<double>(D.size());
            const double total = static_cast<double>(G.size() + D.size());
            const double giniTotal = (tailleG * giniG + tailleD * giniD) / total;
            // Strict: on a tie the earlier character, then the smaller threshold, stays.
            if (giniTotal < bestGini) {
                bestGini = giniTotal;
                IndexCaractere = idx;
                MeilleurSeuil = seuil;
            }
        }
    }
}

PNoeud ConstruireArbreCART(const ListeSpecimens& Specimens, std::int32_t ProfMax, bool regrouperEspeces,
                           const std::vector<std::int32_t>& caracteresok, const std::vector<double>& minecarts) {
    auto Noeud = std::make_unique<TNoeud>();

    ListeSpecimens Valides, InconnusTotal;
    for (const TSpecimen* s : Specimens) (HasCaractereConnu(s->caracteres) ? Valides : InconnusTotal).push_back(s);

    std::int32_t idx = -1;
    double seuil = 0;
    if (ProfMax != 0 && !Valides.empty() && Gini(Valides) != 0)
        MeilleurSplit(Valides, idx, seuil, regrouperEspeces, caracteresok, minecarts);

    if (idx == -1) {
        // Specimens with no known value vote for the leaf's species too.
        Valides.insert(Valides.end(), InconnusTotal.begin(), InconnusTotal.end());
        Noeud->IsFeuille = true;
        Noeud->Espece = EspeceMajoritaire(Valides);
        return Noeud;
    }

    ListeSpecimens G, D, Inc;
    SplitSpecimens(Valides, idx, seuil, G, D, Inc);
    // Nothing tells where the specimens without the tested value belong: they follow the
    // purer side (Gauche on a tie), where they blur the least ...
    ListeSpecimens& plusPur = Gini(G) > Gini(D) ? D : G;
    plusPur.insert(plusPur.end(), Inc.begin(), Inc.end());
    // ... and those with no value at all the smaller side, counted after that.
    ListeSpecimens& plusPetit = G.size() > D.size() ? D : G;
    plusPetit.insert(plusPetit.end(), InconnusTotal.begin(), InconnusTotal.end());
    // Only G and D are needed below: a deep tree then holds one copy of each level's specimens.
    Valides = ListeSpecimens();
    Inc = ListeSpecimens();
    InconnusTotal = ListeSpecimens();

    Noeud->IsFeuille = false;
    Noeud->IndexCaractere = idx;
    Noeud->Seuil = seuil;
    Noeud->Gauche = ConstruireArbreCART(G, ProfMax - 1, regrouperEspeces, caracteresok, minecarts);
    Noeud->Droite = ConstruireArbreCART(D, ProfMax - 1, regrouperEspeces, caracteresok, minecarts);
    return Noeud;
}

}  // namespace morvane::reference
