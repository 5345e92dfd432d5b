// C4.5 induction, the literal way, frozen as first written: every threshold of every usable character re-partitions
// and re-scores the whole node.
#include "reference/tree/construction_litterale.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "commun/erreurs.h"
#include "dataset/caracteres.h"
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
// reject a test that leaves exactly the gap. (Same rule as the CART search.)
bool IsEcartRespecte(double maxG, double minD, const std::vector<double>& MinEcarts, std::int32_t idx) {
    if (idx < 0 || static_cast<std::size_t>(idx) >= MinEcarts.size()) throw ErreurHorsLimites();
    const long double borne = static_cast<long double>(maxG) + static_cast<long double>(MinEcarts[idx]);
    return static_cast<long double>(minD) > borne;
}

// p log2(p), the term that the entropy and the split information both subtract.
double Terme(double p) { return p * std::log(p) / std::log(2.0); }

}  // namespace

double Entropie(const ListeSpecimens& Specimens) {
    DictionnaireEspeces<std::int32_t> Dico;
    for (const TSpecimen* s : Specimens) ++Dico.Obtenir(s->espece, 0);
    const double total = static_cast<double>(Specimens.size());
    double Result = 0;
    // The walk order fixes the order of the terms, hence the last bits of the sum.
    Dico.Parcourir([&](const std::string&, std::int32_t count) {
        const double p = count / total;
        if (p > 0) Result = Result - Terme(p);
    });
    return Result;
}

double GainInformation(const ListeSpecimens& S, const ListeSpecimens& S1, const ListeSpecimens& S2) {
    const double entropieTotale = Entropie(S);
    const double entropie1 = Entropie(S1);
    const double entropie2 = Entropie(S2);
    // Weights over the whole node: its specimens in neither side take their share with them.
    const double taille = static_cast<double>(S.size());
    const double w1 = static_cast<double>(S1.size()) / taille;
    const double w2 = static_cast<double>(S2.size()) / taille;
    return entropieTotale - w1 * entropie1 - w2 * entropie2;
}

double GainRatio(const ListeSpecimens& S, const ListeSpecimens& S1, const ListeSpecimens& S2) {
    const double gain = GainInformation(S, S1, S2);
    const double taille = static_cast<double>(S.size());
    const double p1 = static_cast<double>(S1.size()) / taille;
    const double p2 = static_cast<double>(S2.size()) / taille;
    double splitInfo = 0;
    if (p1 > 0) splitInfo = splitInfo - Terme(p1);
    if (p2 > 0) splitInfo = splitInfo - Terme(p2);
    return splitInfo == 0 ? 0 : gain / splitInfo;
}

void MeilleurSplitC45(const ListeSpecimens& Specimens, const std::vector<std::int32_t>& CaracteresOK,
                      bool ForcerEspecesGroupees, std::int32_t& IndexCaractere, double& MeilleurSeuil,
                      const std::vector<double>& MinEcarts) {
    IndexCaractere = -1;
    MeilleurSeuil = 0;
    // Below any reachable ratio, so the first admissible candidate is always taken.
    double bestRatio = -1;
    for (const std::int32_t idx : CaracteresOK) {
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
            if (ForcerEspecesGroupees && !IsSplitRespectantLesEspeces(G, D)) continue;
            if (!IsEcartRespecte(BorneMax(G, idx), BorneMin(D, idx), MinEcarts, idx)) continue;
            // The whole node, Inc included, is S: unmeasured specimens shrink both weights.
            const double ratio = GainRatio(Specimens, G, D);
            // Strict: on a tie the earlier character, then the smaller threshold, stays.
            if (ratio > bestRatio) {
                bestRatio = ratio;
                IndexCaractere = idx;
                MeilleurSeuil = seuil;
            }
        }
    }
}

PNoeud ConstruireArbreC45(const ListeSpecimens& Specimens, std::int32_t ProfMax, bool ForcerEspecesGroupees,
                          const std::vector<double>& minecarts, std::size_t nombreNoms) {
    auto Noeud = std::make_unique<TNoeud>();

    ListeSpecimens Valides, InconnusTotal;
    for (const TSpecimen* s : Specimens) (HasCaractereConnu(s->caracteres) ? Valides : InconnusTotal).push_back(s);

    std::int32_t idx = -1;
    double seuil = 0;
    if (ProfMax != 0 && !Valides.empty() && Entropie(Valides) != 0) {
        // Worked out again for every node: a character is tried only where every species present has it.
        const std::vector<std::int32_t> CaracteresOK = dataset::CaracteresUtilisables(Valides, nombreNoms);
        MeilleurSplitC45(Valides, CaracteresOK, ForcerEspecesGroupees, idx, seuil, minecarts);
    }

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
    ListeSpecimens& plusPur = Entropie(G) > Entropie(D) ? D : G;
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
    Noeud->Gauche = ConstruireArbreC45(G, ProfMax - 1, ForcerEspecesGroupees, minecarts, nombreNoms);
    Noeud->Droite = ConstruireArbreC45(D, ProfMax - 1, ForcerEspecesGroupees, minecarts, nombreNoms);
    return Noeud;
}

}  // namespace morvane::reference
