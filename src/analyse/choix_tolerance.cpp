// The automatic choice of the tolerance: every pair built on the whole list and cross-validated,
// the pairs that differ only in their tolerance and gap factor sharing their builds.
#include "analyse/choix_tolerance.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "text/nombre.h"
#include "tree/noeud.h"
#include "tree/tolerance.h"

namespace morvane::analyse {

namespace {

// The couplets of a tree and the species that its leaves name, without recursion.
void Compter(const tree::TNoeud* racine, std::size_t& couplets, std::size_t& especes) {
    std::set<std::string> nommees;
    couplets = 0;
    std::vector<const tree::TNoeud*> pile{racine};
    while (!pile.empty()) {
        const tree::TNoeud* n = pile.back();
        pile.pop_back();
        if (n == nullptr) continue;
        if (n->IsFeuille) {
            if (!n->Espece.empty()) nommees.insert(n->Espece);
            continue;
        }
        ++couplets;
        pile.push_back(n->Droite.get());
        pile.push_back(n->Gauche.get());
    }
    especes = nommees.size();
}

// Whether trial a beats trial b: more specimens identified, then fewer couplets, then the
// larger gap factor, then the smaller tolerance. The counts are whole numbers, so that
// two keys of equal accuracy always tie.
bool Meilleur(const EssaiTolerance& a, const EssaiTolerance& b) {
    if (a.corrects * b.total != b.corrects * a.total) return a.corrects * b.total > b.corrects * a.total;
    if (a.couplets != b.couplets) return a.couplets < b.couplets;
    if (a.facteurEcarts != b.facteurEcarts) return a.facteurEcarts > b.facteurEcarts;
    return a.tolerance < b.tolerance;
}

}  // namespace

ChoixTolerance ChoisirTolerance(const ListeSpecimens& specimens, const std::vector<std::string>& mesures,
                                const tree::ReglesConstruction& regles, const OptionsValidation& validation,
                                std::stop_token arret, const std::shared_ptr<tree::Progression>& progression) {
    ChoixTolerance choix;
    if (progression) {
        progression->places = 0;
        progression->total = static_cast<std::size_t>(std::max(validation.plis, 0)) + 1;
    }
    tree::OptionsConstruction construction;
    construction.fils = validation.fils;
    construction.arret = arret;
    std::vector<tree::ReglesConstruction> variantes;
    for (const double tolerance : TolerancesEssayees)
        for (const double facteur : FacteursEssayes) {
            tree::ReglesConstruction r = regles;
            r.tolerance = tolerance;
            r.facteurEcarts = facteur;
            variantes.push_back(r);
        }
    // Every pair's key on the whole list, then every pair cross-validated with the same
    // folds, each fold's keys taking their pair's factor on its gaps as the whole list's do.
    // The tolerant pairs share their builds.
    if (arret.stop_requested()) throw tree::ConstructionAnnulee();
    const std::vector<tree::PNoeud> arbres = tree::ConstruireArbres(specimens, variantes, construction);
    for (std::size_t k = 0; k < variantes.size(); ++k) {
        EssaiTolerance e;
        e.tolerance = variantes[k].tolerance;
        e.facteurEcarts = variantes[k].facteurEcarts;
        Compter(arbres[k].get(), e.couplets, e.especesNommees);
        choix.essais.push_back(e);
    }
    if (arret.stop_requested()) throw tree::ConstructionAnnulee();
    if (progression) progression->places = 1;
    OptionsValidation plis = validation;
    if (arret.stop_possible()) plis.arret = arret;
    if (progression) plis.progression = progression;
    const std::vector<ResultatValidation> resultats = ValiderPlusieurs(specimens, mesures, variantes, plis);
    if (arret.stop_requested()) throw tree::ConstructionAnnulee();
    for (std::size_t k = 0; k < variantes.size(); ++k) {
        choix.essais[k].corrects = resultats[k].total.corrects;
        choix.essais[k].total = resultats[k].total.total();
    }
    for (std::size_t i = 1; i < choix.essais.size(); ++i)
        if (Meilleur(choix.essais[i], choix.essais[choix.choisi])) choix.choisi = i;
    choix.regles = regles;
    choix.regles.tolerance = choix.essais[choix.choisi].tolerance;
    choix.regles.facteurEcarts = choix.essais[choix.choisi].facteurEcarts;
    return choix;
}

std::string TexteTolerance(double tolerance, std::string_view separateur) {
    return text::TexteNombre(std::round(tolerance * 1000) / 10, separateur) + " %";
}

std::string TexteEssais(const std::vector<EssaiTolerance>& essais, std::size_t choisi, std::string_view separateur) {
    std::string t = "  Tolérance\tFacteur des écarts\tCouplets\tEspèces nommées\tExactitude\n";
    for (std::size_t i = 0; i < essais.size(); ++i) {
        const EssaiTolerance& e = essais[i];
        t += (i == choisi ? "* " : "  ") + TexteTolerance(e.tolerance, separateur) + "\t" +
             text::TexteNombre(e.facteurEcarts, separateur) + "\t" + std::to_string(e.couplets) + "\t" +
             std::to_string(e.especesNommees) + "\t" +
             text::TexteNombre(std::round(e.exactitude() * 1000) / 10, separateur) + " %\n";
    }
    return t;
}

}  // namespace morvane::analyse
