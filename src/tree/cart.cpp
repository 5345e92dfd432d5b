// CART induction: the Gini impurity, and the split search and builder of detail/construction.
#include "tree/cart.h"

#include "tree/detail/construction.h"
#include "tree/detail/criteres.h"

namespace morvane::tree {

namespace {

detail::Options OptionsCART(bool regrouperEspeces, const std::vector<std::int32_t>& caracteres,
                            const std::vector<double>& ecarts) {
    detail::Options o;
    o.critere = detail::Critere::Gini;
    o.regrouperEspeces = regrouperEspeces;
    o.caracteres = &caracteres;
    o.ecarts = &ecarts;
    return o;
}

}  // namespace

double Gini(const ListeSpecimens& Specimens) {
    return detail::GiniDesComptes(detail::ComptesEnOrdre(Specimens), static_cast<double>(Specimens.size()));
}

void MeilleurSplit(const ListeSpecimens& Specimens, std::int32_t& IndexCaractere, double& MeilleurSeuil,
                   bool regrouperEspeces, const std::vector<std::int32_t>& caracteresOK,
                   const std::vector<double>& MinEcarts) {
    detail::ChercherSplit(Specimens, caracteresOK, OptionsCART(regrouperEspeces, caracteresOK, MinEcarts),
                          IndexCaractere, MeilleurSeuil);
}

PNoeud ConstruireArbreCART(const ListeSpecimens& Specimens, std::int32_t ProfMax, bool regrouperEspeces,
                           const std::vector<std::int32_t>& caracteresok, const std::vector<double>& minecarts) {
    const auto options = OptionsCART(regrouperEspeces, caracteresok, minecarts);
    return detail::Construire(Specimens, ProfMax, options);
}

}  // namespace morvane::tree
