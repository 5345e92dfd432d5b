// C4.5 induction scores its tests by entropy, information gain and gain ratio, and builds
// its tree with the split search and builder of detail/.
#include "tree/c45.h"

#include "tree/detail/constructeur.h"
#include "tree/detail/criteres.h"
#include "tree/detail/recherche.h"

namespace morvane::tree {

// The counts come from ComptesEnOrdre, whose order fixes the order of the floating-point sum, so
// another order could change the last bits. Three specimens of one species and one of another give
// about 0.811.
double Entropie(const ListeSpecimens& Specimens) {
    return detail::EntropieDesComptes(detail::ComptesEnOrdre(Specimens), static_cast<double>(Specimens.size()));
}

// Each list is counted afresh, and nothing here checks that S1 and S2 together make up S.
double GainInformation(const ListeSpecimens& S, const ListeSpecimens& S1, const ListeSpecimens& S2) {
    return detail::GainDe(Entropie(S), Entropie(S1), Entropie(S2), S.size(), S1.size(), S2.size());
}

// The divisor depends on the sizes alone. Two species of two specimens each, cut into 1 and 3,
// gain about 0.311; the split information is 0.811, so the ratio is about 0.384.
double GainRatio(const ListeSpecimens& S, const ListeSpecimens& S1, const ListeSpecimens& S2) {
    return detail::RatioDe(GainInformation(S, S1, S2), detail::TermeDeSeparation(S1.size(), S.size()),
                           detail::TermeDeSeparation(S2.size(), S.size()));
}

void MeilleurSplitC45(const ListeSpecimens& Specimens, const std::vector<std::int32_t>& CaracteresOK,
                      bool ForcerEspecesGroupees, std::int32_t& IndexCaractere, double& MeilleurSeuil,
                      const std::vector<double>& MinEcarts) {
    detail::ChercherSplit<detail::CritereRatioDeGain>(
        Specimens, {ForcerEspecesGroupees, MinEcarts, detail::CaracteresFixes{CaracteresOK}}, IndexCaractere,
        MeilleurSeuil);
}

PNoeud ConstruireArbreC45(const ListeSpecimens& Specimens, std::int32_t ProfMax, bool ForcerEspecesGroupees,
                          const std::vector<double>& minecarts, std::size_t nombreNoms,
                          const OptionsConstruction& options) {
    // Only the choice of characters differs from MeilleurSplitC45, which takes the caller's fixed
    // list.
    return detail::Construire<detail::CritereRatioDeGain>(
        Specimens, ProfMax, {ForcerEspecesGroupees, minecarts, detail::CaracteresUtilisablesDuNoeud{nombreNoms}},
        options);
}

}  // namespace morvane::tree
