// C4.5 induction: entropy, information gain and gain ratio, and the split search and
// builder of detail/construction.
#include "tree/c45.h"

#include "tree/detail/construction.h"
#include "tree/detail/criteres.h"

namespace morvane::tree {

namespace {

detail::Options OptionsC45(bool ForcerEspecesGroupees, const std::vector<double>& ecarts, std::size_t nombreNoms) {
    detail::Options o;
    o.critere = detail::Critere::RatioDeGain;
    o.regrouperEspeces = ForcerEspecesGroupees;
    o.nombreNoms = nombreNoms;
    o.ecarts = &ecarts;
    return o;
}

}  // namespace

double Entropie(const ListeSpecimens& Specimens) {
    return detail::EntropieDesComptes(detail::ComptesEnOrdre(Specimens), static_cast<double>(Specimens.size()));
}

double GainInformation(const ListeSpecimens& S, const ListeSpecimens& S1, const ListeSpecimens& S2) {
    // Weights over the whole node: its specimens in neither side take their share with them.
    return detail::GainDe(Entropie(S), Entropie(S1), Entropie(S2), S.size(), S1.size(), S2.size());
}

double GainRatio(const ListeSpecimens& S, const ListeSpecimens& S1, const ListeSpecimens& S2) {
    return detail::RatioDe(GainInformation(S, S1, S2), detail::TermeDeSeparation(S1.size(), S.size()),
                           detail::TermeDeSeparation(S2.size(), S.size()));
}

void MeilleurSplitC45(const ListeSpecimens& Specimens, const std::vector<std::int32_t>& CaracteresOK,
                      bool ForcerEspecesGroupees, std::int32_t& IndexCaractere, double& MeilleurSeuil,
                      const std::vector<double>& MinEcarts) {
    detail::ChercherSplit(Specimens, CaracteresOK, OptionsC45(ForcerEspecesGroupees, MinEcarts, 0), IndexCaractere,
                          MeilleurSeuil);
}

PNoeud ConstruireArbreC45(const ListeSpecimens& Specimens, std::int32_t ProfMax, bool ForcerEspecesGroupees,
                          const std::vector<double>& minecarts, std::size_t nombreNoms) {
    const auto options = OptionsC45(ForcerEspecesGroupees, minecarts, nombreNoms);
    return detail::Construire(Specimens, ProfMax, options);
}

}  // namespace morvane::tree
