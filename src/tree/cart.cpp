// CART induction: the Gini impurity, and the split search and builder of detail/construction.
#include "tree/cart.h"

#include <string>

#include "tree/detail/construction.h"
#include "tree/detail/criteres.h"
#include "tree/dictionnaire_especes.h"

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
    DictionnaireEspeces<std::int32_t> Counts;
    for (const dataset::TSpecimen* s : Specimens) ++Counts.Obtenir(s->espece, 0);
    // The walk order fixes the order of the terms, hence the last bits of the sum.
    std::vector<std::int32_t> comptes;
    Counts.Parcourir([&](const std::string&, std::int32_t count) { comptes.push_back(count); });
    return detail::GiniDesComptes(comptes, static_cast<double>(Specimens.size()));
}

void MeilleurSplit(const ListeSpecimens& Specimens, std::int32_t& IndexCaractere, double& MeilleurSeuil,
                   bool regrouperEspeces, const std::vector<std::int32_t>& caracteresOK,
                   const std::vector<double>& MinEcarts) {
    const auto options = OptionsCART(regrouperEspeces, caracteresOK, MinEcarts);
    detail::SplitCandidate meilleur;
    // Copied out on an error too: the literal search leaves its best so far in the arguments.
    try {
        detail::ChercherSplit(Specimens, caracteresOK, options, meilleur);
    } catch (...) {
        IndexCaractere = meilleur.IndexCaractere;
        MeilleurSeuil = meilleur.Seuil;
        throw;
    }
    IndexCaractere = meilleur.IndexCaractere;
    MeilleurSeuil = meilleur.Seuil;
}

PNoeud ConstruireArbreCART(const ListeSpecimens& Specimens, std::int32_t ProfMax, bool regrouperEspeces,
                           const std::vector<std::int32_t>& caracteresok, const std::vector<double>& minecarts) {
    const auto options = OptionsCART(regrouperEspeces, caracteresok, minecarts);
    return detail::Construire(Specimens, ProfMax, options);
}

}  // namespace morvane::tree
