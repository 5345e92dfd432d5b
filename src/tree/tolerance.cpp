// The tolerant builder: one sorted sweep per character at each node, with each species'
// count on either side, its side, and the number of species that have too many exceptions.
#include "tree/tolerance.h"

#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "commun/erreurs.h"
#include "commun/fils.h"
#include "dataset/caracteres.h"
#include "tree/detail/ecart.h"
#include "tree/primitives.h"

namespace morvane::tree {

using dataset::Inconnu;

std::size_t ExceptionsPermises(double tolerance, std::size_t specimens) {
    return static_cast<std::size_t>(std::floor(tolerance * static_cast<double>(specimens) + 1e-9));
}

std::vector<bool> CotesParEspece(const dataset::ListeSpecimens& noeud, std::int32_t caractere, double seuil) {
    std::unordered_map<std::string_view, std::pair<std::size_t, std::size_t>> comptes;  // (<= seuil, > seuil)
    for (const dataset::TSpecimen* s : noeud) {
        auto& c = comptes[s->espece];
        const double v = dataset::Valeur(*s, caractere);
        if (v == Inconnu) continue;
        (v <= seuil ? c.first : c.second) += 1;
    }
    std::vector<bool> droite(noeud.size());
    for (std::size_t i = 0; i < noeud.size(); ++i) {
        const auto& c = comptes[noeud[i]->espece];
        droite[i] = c.second > c.first;
    }
    return droite;
}

namespace {

// Below this many specimens, a node's characters are swept on one thread: sharing them
// would cost more than it saves.
constexpr std::size_t SpecimensPourPartager = 4096;

// The best test of one character at a node.
struct Meilleur {
    bool trouve = false;
    double score = 0;
    std::size_t exceptions = 0;  // the exceptional specimens of the test, all species together
    double seuil = 0;
};

class ConstructeurTolerant {
public:
    ConstructeurTolerant(const dataset::ListeSpecimens& specimens, const ReglesConstruction& regles,
                         const OptionsConstruction& options)
        : m_specimens(specimens),
          m_regles(regles),
          m_options(options),
          m_cart(regles.methode == Methode::CART),
          m_fils(commun::FilsDeCalcul(options.fils)) {
        std::unordered_map<std::string_view, std::int32_t> indices;
        m_espece.reserve(specimens.size());
        for (const dataset::TSpecimen* s : specimens)
            m_espece.push_back(indices.emplace(s->espece, static_cast<std::int32_t>(indices.size())).first->second);
    }

    PNoeud Construire() {
        if (m_options.progression) {
            m_options.progression->places = 0;
            m_options.progression->total = m_specimens.size();
        }
        PNoeud racine;
        std::vector<std::int32_t> tous(m_specimens.size());
        for (std::size_t i = 0; i < tous.size(); ++i) tous[i] = static_cast<std::int32_t>(i);
        if (m_fils > 1 && m_specimens.size() >= SpecimensPourPartager) {
            const commun::AutorisationDeFils autorisation(m_fils);
            oneapi::tbb::task_arena arene(static_cast<int>(m_fils));
            arene.execute([&] { Derouler(std::move(tous), &racine, true); });
        } else {
            Derouler(std::move(tous), &racine, false);
        }
        return racine;
    }

private:
    struct Tache {
        std::vector<std::int32_t> liste;  // indices into m_specimens, in list order
        std::int32_t profondeur;          // the depth budget left
        PNoeud* place;
    };

    // The node's species numbered from 0 in the order of their first specimen, with their
    // counts: a sweep's arrays then take the size of the node, not of the table.
    struct EspecesDuNoeud {
        std::vector<std::int32_t> locale;   // per specimen of the node
        std::vector<std::size_t> effectif;  // per species of the node
    };

    void Derouler(std::vector<std::int32_t> liste, PNoeud* place, bool partager) {
        std::vector<Tache> pile;
        pile.push_back({std::move(liste), m_regles.profondeurMaximale, place});
        while (!pile.empty()) {
            Tache t = std::move(pile.back());
            pile.pop_back();
            if (m_options.arret.stop_requested()) throw ConstructionAnnulee();
            Tache enfants[2];
            if (!Traiter(t, enfants[0], enfants[1], partager)) continue;
            pile.push_back(std::move(enfants[1]));
            pile.push_back(std::move(enfants[0]));
        }
    }

    EspecesDuNoeud Numeroter(const std::vector<std::int32_t>& liste) const {
        EspecesDuNoeud e;
        std::unordered_map<std::int32_t, std::int32_t> locales;
        e.locale.reserve(liste.size());
        for (const std::int32_t i : liste) {
            const auto [it, nouvelle] =
                locales.emplace(m_espece[static_cast<std::size_t>(i)], static_cast<std::int32_t>(locales.size()));
            if (nouvelle) e.effectif.push_back(0);
            ++e.effectif[static_cast<std::size_t>(it->second)];
            e.locale.push_back(it->second);
        }
        return e;
    }

    // A leaf (false) or a test node whose children's tasks are filled in (true).
    bool Traiter(Tache& t, Tache& gauche, Tache& droite, bool partager) {
        auto& noeud = *t.place = std::make_unique<TNoeud>();
        const EspecesDuNoeud especes = Numeroter(t.liste);
        std::int32_t caractere = -1;
        double seuil = 0;
        if (t.profondeur != 0 && especes.effectif.size() > 1) Chercher(t.liste, especes, partager, caractere, seuil);
        if (caractere < 0) {
            noeud->IsFeuille = true;
            noeud->Espece = Majoritaire(t.liste);
            if (m_options.progression) m_options.progression->places.fetch_add(t.liste.size());
            return false;
        }
        // Each species goes where most of its specimens with a known value lie, Gauche on a tie.
        std::vector<std::size_t> aGauche(especes.effectif.size()), aDroite(especes.effectif.size());
        for (std::size_t k = 0; k < t.liste.size(); ++k) {
            const double v = Valeur(t.liste[k], caractere);
            if (v == Inconnu) continue;
            (v <= seuil ? aGauche : aDroite)[static_cast<std::size_t>(especes.locale[k])] += 1;
        }
        for (std::size_t k = 0; k < t.liste.size(); ++k) {
            const auto e = static_cast<std::size_t>(especes.locale[k]);
            (aDroite[e] > aGauche[e] ? droite : gauche).liste.push_back(t.liste[k]);
        }
        noeud->IsFeuille = false;
        noeud->IndexCaractere = caractere;
        noeud->Seuil = seuil;
        gauche.profondeur = droite.profondeur = t.profondeur - 1;
        gauche.place = &noeud->Gauche;
        droite.place = &noeud->Droite;
        return true;
    }

    // The majority species of the node: its specimens with some known value first, then
    // those without, as the exact builders name a leaf.
    std::string Majoritaire(const std::vector<std::int32_t>& liste) const {
        dataset::ListeSpecimens valides, sansValeur;
        for (const std::int32_t i : liste) {
            const dataset::TSpecimen* s = m_specimens[static_cast<std::size_t>(i)];
            (HasCaractereConnu(s->caracteres) ? valides : sansValeur).push_back(s);
        }
        valides.insert(valides.end(), sansValeur.begin(), sansValeur.end());
        return EspeceMajoritaire(valides);
    }

    double Valeur(std::int32_t i, std::int32_t caractere) const {
        return dataset::Valeur(*m_specimens[static_cast<std::size_t>(i)], caractere);
    }

    // CART tries the characters of caracteresOK at every node. C4.5 tries those that every
    // species of the node has a known value for, which a tolerant test needs anyway.
    std::vector<std::int32_t> Candidats(const std::vector<std::int32_t>& liste) const {
        if (m_cart) return m_regles.caracteresOK;
        dataset::ListeSpecimens valides;
        for (const std::int32_t i : liste) {
            const dataset::TSpecimen* s = m_specimens[static_cast<std::size_t>(i)];
            if (HasCaractereConnu(s->caracteres)) valides.push_back(s);
        }
        return dataset::CaracteresUtilisables(valides, m_regles.nombreNoms);
    }

    void Chercher(const std::vector<std::int32_t>& liste, const EspecesDuNoeud& especes, bool partager,
                  std::int32_t& caractere, double& seuil) const {
        const std::vector<std::int32_t> candidats = Candidats(liste);
        std::vector<Meilleur> parCaractere(candidats.size());
        std::vector<std::exception_ptr> erreurs(candidats.size());
        const auto balayer = [&](std::size_t c) {
            try {
                parCaractere[c] = Balayer(liste, especes, candidats[c]);
            } catch (...) {
                erreurs[c] = std::current_exception();
            }
        };
        if (partager && liste.size() >= SpecimensPourPartager && candidats.size() > 1)
            oneapi::tbb::parallel_for(std::size_t{0}, candidats.size(), balayer);
        else
            for (std::size_t c = 0; c < candidats.size(); ++c) balayer(c);
        // The first error in the order of the characters ends the build, as a sweep of the
        // characters one after the other would have met it.
        for (const std::exception_ptr& e : erreurs)
            if (e) std::rethrow_exception(e);
        const Meilleur* meilleur = nullptr;
        for (std::size_t c = 0; c < candidats.size(); ++c) {
            const Meilleur& m = parCaractere[c];
            if (!m.trouve) continue;
            if (!meilleur || Meilleure(m.score, m.exceptions, *meilleur)) {
                meilleur = &m;
                caractere = candidats[c];
                seuil = m.seuil;
            }
        }
    }

    // Whether a test of this score and these exceptions beats the best so far. Among tests
    // of equal score, which part the species alike, the one with fewer exceptional specimens
    // wins: where a clean gap separates the species, the key cuts there, as the exact key
    // would. Remaining ties keep the first test met.
    bool Meilleure(double score, std::size_t exceptions, const Meilleur& m) const {
        if (score != m.score) return m_cart ? score < m.score : score > m.score;
        return exceptions < m.exceptions;
    }

    // The best cut of one character: an ascending sweep over the node's known values, each
    // species' count below the cut moved along with its side and its exceptions. A species
    // is on Gauche when at least half of its known values lie at or below the cut.
    Meilleur Balayer(const std::vector<std::int32_t>& liste, const EspecesDuNoeud& especes,
                     std::int32_t caractere) const {
        Meilleur meilleur;
        if (caractere < 0 || static_cast<std::size_t>(caractere) >= m_regles.ecarts.size())
            throw ErreurHorsLimites();
        const double ecart = m_regles.ecarts[static_cast<std::size_t>(caractere)] * m_regles.facteurEcarts;
        const std::size_t k = especes.effectif.size();

        struct Entree {
            double valeur;
            std::int32_t espece;
        };
        std::vector<Entree> entrees;
        entrees.reserve(liste.size());
        std::vector<std::size_t> connus(k, 0);
        for (std::size_t i = 0; i < liste.size(); ++i) {
            const double v = Valeur(liste[i], caractere);
            if (v == Inconnu) continue;
            entrees.push_back({v, especes.locale[i]});
            ++connus[static_cast<std::size_t>(especes.locale[i])];
        }
        // A species without a known value would have no side that the key could state.
        if (std::ranges::find(connus, std::size_t{0}) != connus.end()) return meilleur;
        std::stable_sort(entrees.begin(), entrees.end(),
                         [](const Entree& a, const Entree& b) { return a.valeur < b.valeur; });

        std::vector<std::size_t> permises(k), dessous(k, 0);
        for (std::size_t e = 0; e < k; ++e) permises[e] = ExceptionsPermises(m_regles.tolerance, especes.effectif[e]);
        std::vector<char> aGauche(k, 0);
        const auto exceptions = [&](std::size_t e) { return std::min(dessous[e], connus[e] - dessous[e]); };
        std::size_t enExces = 0;      // species with more exceptions than allowed
        std::size_t exceptionsTotales = 0;
        const std::size_t total = liste.size();
        std::size_t totalGauche = 0;      // specimens of the species on Gauche
        std::uint64_t carresGauche = 0, carresTous = 0;
        for (const std::size_t n : especes.effectif) carresTous += static_cast<std::uint64_t>(n) * n;
        bool partitionChangee = true;
        double scoreDeLaPartition = 0;

        const std::size_t m = entrees.size();
        for (std::size_t i = 0; i < m; ++i) {
            const auto e = static_cast<std::size_t>(entrees[i].espece);
            const std::size_t avant = exceptions(e);
            ++dessous[e];
            const std::size_t apres = exceptions(e);
            enExces = enExces + (apres > permises[e]) - (avant > permises[e]);
            exceptionsTotales = exceptionsTotales + apres - avant;
            const bool gauche = 2 * dessous[e] >= connus[e];
            if (gauche != static_cast<bool>(aGauche[e])) {
                aGauche[e] = gauche;
                const auto n = static_cast<std::uint64_t>(especes.effectif[e]);
                totalGauche = gauche ? totalGauche + n : totalGauche - n;
                carresGauche = gauche ? carresGauche + n * n : carresGauche - n * n;
                partitionChangee = true;
            }
            // A cut lies between two distinct values, after the last entry of a group.
            if (i + 1 == m || entrees[i + 1].valeur == entrees[i].valeur) continue;
            if (enExces > 0 || totalGauche == 0 || totalGauche == total) continue;
            // The largest typical value on Gauche and the smallest on Droite: the entries
            // passed over on the way are exceptional, no more than the tolerance allows.
            std::size_t g = i;
            while (!aGauche[static_cast<std::size_t>(entrees[g].espece)]) --g;
            std::size_t d = i + 1;
            while (aGauche[static_cast<std::size_t>(entrees[d].espece)]) ++d;
            if (!detail::IsEcartRespecteEntreLesCotes(entrees[g].valeur, entrees[d].valeur, ecart)) continue;
            if (partitionChangee) {
                scoreDeLaPartition = Score(especes, aGauche, total, totalGauche, carresGauche, carresTous);
                partitionChangee = false;
            }
            // The score depends on the partition of the species alone; the sweep goes up, so
            // that the remaining ties keep the smaller threshold.
            if (!meilleur.trouve || Meilleure(scoreDeLaPartition, exceptionsTotales, meilleur)) {
                meilleur.trouve = true;
                meilleur.score = scoreDeLaPartition;
                meilleur.exceptions = exceptionsTotales;
                meilleur.seuil = entrees[i].valeur;
            }
        }
        return meilleur;
    }

    // CART's weighted Gini impurity, or C4.5's gain ratio, of the sides the species take.
    double Score(const EspecesDuNoeud& especes, const std::vector<char>& aGauche, std::size_t total,
                 std::size_t totalGauche, std::uint64_t carresGauche, std::uint64_t carresTous) const {
        const auto n = static_cast<double>(total);
        const auto nG = static_cast<double>(totalGauche), nD = static_cast<double>(total - totalGauche);
        if (m_cart) {
            const double sG = static_cast<double>(carresGauche) / nG;
            const double sD = static_cast<double>(carresTous - carresGauche) / nD;
            return (n - sG - sD) / n;
        }
        // Entropies in bits from the sums of count × log2(count) of each side, summed in the
        // order of the node's species so that a partition always scores the same.
        double termesG = 0, termesD = 0;
        for (std::size_t e = 0; e < especes.effectif.size(); ++e) {
            const auto c = static_cast<double>(especes.effectif[e]);
            (aGauche[e] ? termesG : termesD) += c * std::log2(c);
        }
        const double entropie = std::log2(n) - (termesG + termesD) / n;
        const double entropieG = std::log2(nG) - termesG / nG, entropieD = std::log2(nD) - termesD / nD;
        const double pG = nG / n, pD = nD / n;
        const double gain = entropie - pG * entropieG - pD * entropieD;
        const double information = -(pG * std::log2(pG) + pD * std::log2(pD));
        return gain / information;
    }

    const dataset::ListeSpecimens& m_specimens;
    const ReglesConstruction& m_regles;
    const OptionsConstruction& m_options;
    const bool m_cart;
    const std::size_t m_fils;
    std::vector<std::int32_t> m_espece;  // per specimen of the list: its species, from 0
};

}  // namespace

PNoeud ConstruireArbreTolerant(const dataset::ListeSpecimens& specimens, const ReglesConstruction& regles,
                               const OptionsConstruction& options) {
    return ConstructeurTolerant(specimens, regles, options).Construire();
}

}  // namespace morvane::tree
