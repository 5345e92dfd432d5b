// The tolerant builder: one sorted sweep per character at each node, with each species'
// count on either side, its side, and the number of species that have too many exceptions.
// Rules that differ only in their tolerance and gap factor share the builder: a species'
// side, the typical values and the score of a cut depend on neither, so that one sweep
// finds every variant's best cut, and the variants go down the tree together for as long
// as their tests part the species alike.
#include "tree/tolerance.h"

#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "commun/erreurs.h"
#include "commun/fils.h"
#include "dataset/caracteres.h"
#include "tree/ecart.h"
#include "tree/detail/balayage_tolerant.h"
#include "tree/primitives.h"

namespace morvane::tree {

using dataset::Inconnu;
using detail::BalayerTolerant;
using detail::Entree;
using detail::Meilleur;
using detail::Meilleure;
using detail::Ordre;
using detail::VariantesDuNoeud;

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

// The test that a variant makes at a node; no character makes a leaf.
struct Choix {
    std::int32_t caractere = -1;
    double seuil = 0;
};

class ConstructeurTolerant {
public:
    // The variants share everything but their tolerance and gap factor, which the first
    // one's rules stand for.
    ConstructeurTolerant(const dataset::ListeSpecimens& specimens,
                         const std::vector<const ReglesConstruction*>& variantes, const OptionsConstruction& options)
        : m_specimens(specimens),
          m_regles(*variantes.front()),
          m_options(options),
          m_cart(m_regles.methode == Methode::CART),
          m_fils(commun::FilsDeCalcul(options.fils)),
          m_locale(specimens.size(), -1),
          m_aDroite(specimens.size(), 0),
          m_dedans(specimens.size(), 0) {
        std::unordered_map<std::string_view, std::int32_t> indices;
        m_espece.reserve(specimens.size());
        for (const dataset::TSpecimen* s : specimens)
            m_espece.push_back(indices.emplace(s->espece, static_cast<std::int32_t>(indices.size())).first->second);
        for (const ReglesConstruction* r : variantes) {
            m_tolerances.push_back(r->tolerance);
            m_facteurs.push_back(r->facteurEcarts);
        }
    }

    // One tree per variant, in the order of the variants.
    std::vector<PNoeud> Construire() {
        if (m_options.progression) {
            m_options.progression->places = 0;
            m_options.progression->total = m_specimens.size();
        }
        std::vector<PNoeud> racines(m_tolerances.size());
        const bool partager = m_fils > 1 && m_specimens.size() >= SpecimensPourPartager;
        const auto construire = [&] {
            Tache t;
            t.liste.resize(m_specimens.size());
            for (std::size_t i = 0; i < t.liste.size(); ++i) t.liste[i] = static_cast<std::int32_t>(i);
            t.profondeur = m_regles.profondeurMaximale;
            for (std::size_t v = 0; v < racines.size(); ++v) {
                t.variantes.push_back(static_cast<std::int32_t>(v));
                t.places.push_back(&racines[v]);
            }
            if (t.profondeur != 0) t.ordres = TrierRacine(partager);
            Derouler(std::move(t), partager);
        };
        if (partager) {
            const commun::AutorisationDeFils autorisation(m_fils);
            oneapi::tbb::task_arena arene(static_cast<int>(m_fils));
            arene.execute(construire);
        } else {
            construire();
        }
        return racines;
    }

private:
    struct Tache {
        std::vector<std::int32_t> liste;  // places in m_specimens, in list order
        std::vector<Ordre> ordres;        // per presorted character; empty for a node that searches nothing
        // The orders of a parent whose variants parted: the node takes its own from them
        // when it searches, so that the parent's orders are not copied for every side at once.
        std::shared_ptr<std::vector<Ordre>> source;
        std::int32_t profondeur = 0;        // the depth budget left
        std::vector<std::int32_t> variantes;  // the variants that reach this node
        std::vector<PNoeud*> places;          // where each of them keeps the node
    };

    // The node's species numbered from 0 in the order of their first specimen, with their
    // counts: a sweep's arrays then take the size of the node, not of the table. The
    // number of each specimen's species stays in m_locale while the node is searched.
    std::vector<std::size_t> Numeroter(const std::vector<std::int32_t>& liste) {
        std::vector<std::size_t> effectif;
        std::unordered_map<std::int32_t, std::int32_t> locales;
        for (const std::int32_t i : liste) {
            const auto [it, nouvelle] =
                locales.emplace(m_espece[static_cast<std::size_t>(i)], static_cast<std::int32_t>(locales.size()));
            if (nouvelle) effectif.push_back(0);
            ++effectif[static_cast<std::size_t>(it->second)];
            m_locale[static_cast<std::size_t>(i)] = it->second;
        }
        return effectif;
    }

    // Each character that a search may read, sorted once for the whole list; a node's
    // orders are split from its parent's, order kept, so that no node sorts. A character
    // that some specimen lacks altogether gets no order: its sweeps read the values and
    // meet the error that the exact builders meet.
    std::vector<Ordre> TrierRacine(bool partager) {
        std::size_t plusCourt = std::numeric_limits<std::size_t>::max();
        for (const dataset::TSpecimen* s : m_specimens) plusCourt = std::min(plusCourt, s->caracteres.size());
        std::vector<std::int32_t> caracteres = m_cart ? m_regles.caracteresOK : std::vector<std::int32_t>();
        if (!m_cart)
            for (std::size_t c = 0; c < m_regles.nombreNoms; ++c) caracteres.push_back(static_cast<std::int32_t>(c));
        std::ranges::sort(caracteres);
        caracteres.erase(std::unique(caracteres.begin(), caracteres.end()), caracteres.end());
        std::erase_if(caracteres, [&](std::int32_t c) { return c < 0 || static_cast<std::size_t>(c) >= plusCourt; });
        std::int32_t plusGrand = -1;
        for (const std::int32_t c : caracteres) plusGrand = std::max(plusGrand, c);
        m_colonne.assign(static_cast<std::size_t>(plusGrand + 1), -1);
        for (std::size_t k = 0; k < caracteres.size(); ++k)
            m_colonne[static_cast<std::size_t>(caracteres[k])] = static_cast<std::int32_t>(k);
        std::vector<Ordre> ordres(caracteres.size());
        PourChaque(ordres.size(), partager, [&](std::size_t k) {
            Ordre& o = ordres[k];
            o.reserve(m_specimens.size());
            for (std::size_t i = 0; i < m_specimens.size(); ++i) {
                const double v = m_specimens[i]->caracteres[static_cast<std::size_t>(caracteres[k])];
                if (v != Inconnu) o.push_back({v, static_cast<std::int32_t>(i)});
            }
            std::ranges::stable_sort(o, [](const Entree& a, const Entree& b) { return a.valeur < b.valeur; });
        });
        return ordres;
    }

    template <class F>
    void PourChaque(std::size_t n, bool partager, F&& f) const {
        if (partager && n > 1)
            oneapi::tbb::parallel_for(std::size_t{0}, n, f);
        else
            for (std::size_t k = 0; k < n; ++k) f(k);
    }

    const Ordre* OrdreDe(const Tache& t, std::int32_t c) const {
        if (t.ordres.empty() || c < 0 || static_cast<std::size_t>(c) >= m_colonne.size()) return nullptr;
        const std::int32_t k = m_colonne[static_cast<std::size_t>(c)];
        return k < 0 ? nullptr : &t.ordres[static_cast<std::size_t>(k)];
    }

    void Derouler(Tache racine, bool partager) {
        std::vector<Tache> pile;
        pile.push_back(std::move(racine));
        std::vector<Tache> enfants;
        while (!pile.empty()) {
            Tache t = std::move(pile.back());
            pile.pop_back();
            if (m_options.arret.stop_requested()) throw ConstructionAnnulee();
            enfants.clear();
            Traiter(t, enfants, partager);
            // The first child is worked out first, as a recursive build would.
            for (auto it = enfants.rbegin(); it != enfants.rend(); ++it) pile.push_back(std::move(*it));
        }
    }

    // The orders of the node's specimens, taken from those of a parent whose variants parted.
    std::vector<Ordre> Extraire(const std::vector<Ordre>& source, const std::vector<std::int32_t>& liste,
                                bool partager) {
        for (const std::int32_t i : liste) m_dedans[static_cast<std::size_t>(i)] = 1;
        std::vector<Ordre> ordres(source.size());
        PourChaque(source.size(), partager && liste.size() >= SpecimensPourPartager, [&](std::size_t k) {
            std::size_t dedans = 0;
            for (const Entree& e : source[k]) dedans += m_dedans[static_cast<std::size_t>(e.specimen)];
            ordres[k].reserve(dedans);
            for (const Entree& e : source[k])
                if (m_dedans[static_cast<std::size_t>(e.specimen)]) ordres[k].push_back(e);
        });
        for (const std::int32_t i : liste) m_dedans[static_cast<std::size_t>(i)] = 0;
        return ordres;
    }

    // Makes the node of every variant that reaches it, and appends the tasks of their
    // children: the variants whose tests send the same species to a side share its task.
    void Traiter(Tache& t, std::vector<Tache>& enfants, bool partager) {
        const std::vector<std::size_t> effectif = Numeroter(t.liste);
        const bool cherche = t.profondeur != 0 && effectif.size() > 1;
        if (cherche && t.ordres.empty() && t.source) t.ordres = Extraire(*t.source, t.liste, partager);
        t.source.reset();
        std::vector<Choix> choix(t.variantes.size());
        if (cherche) Chercher(t, effectif, partager, choix);

        // The variants grouped by their test, in the order of their first variant; the
        // thresholds compare by their bits.
        std::vector<std::vector<std::size_t>> groupes;
        for (std::size_t v = 0; v < choix.size(); ++v) {
            const auto meme = [&](const std::vector<std::size_t>& g) {
                const Choix& c = choix[g.front()];
                return c.caractere == choix[v].caractere &&
                       (c.caractere < 0 ||
                        std::bit_cast<std::uint64_t>(c.seuil) == std::bit_cast<std::uint64_t>(choix[v].seuil));
            };
            const auto it = std::ranges::find_if(groupes, meme);
            if (it == groupes.end())
                groupes.push_back({v});
            else
                it->push_back(v);
        }
        // The children, one task per distinct side: tests that part the node's species alike
        // send their variants to the same children, whatever their characters and thresholds.
        struct Cote {
            std::vector<char> especes;  // per species of the node: whether it goes there
            Tache tache;
        };
        std::vector<Cote> cotes;
        const auto rejoindre = [&](std::vector<char> especes, std::int32_t variante, PNoeud* place) {
            auto it = std::ranges::find_if(cotes, [&](const Cote& c) { return c.especes == especes; });
            if (it == cotes.end()) {
                cotes.push_back({std::move(especes), {}});
                it = std::prev(cotes.end());
                it->tache.profondeur = t.profondeur - 1;
            }
            it->tache.variantes.push_back(variante);
            it->tache.places.push_back(place);
        };
        for (const std::vector<std::size_t>& groupe : groupes) {
            const Choix& c = choix[groupe.front()];
            if (c.caractere < 0) {
                const std::string espece = Majoritaire(t.liste);
                for (const std::size_t v : groupe) {
                    auto& noeud = *t.places[v] = std::make_unique<TNoeud>();
                    noeud->IsFeuille = true;
                    noeud->Espece = espece;
                }
                // The progress follows the first variant's tree.
                if (m_options.progression &&
                    std::ranges::any_of(groupe, [&](std::size_t v) { return t.variantes[v] == 0; }))
                    m_options.progression->places.fetch_add(t.liste.size());
                continue;
            }
            const std::vector<char> droite = EspecesADroite(t, c, effectif.size());
            std::vector<char> gauche(droite.size());
            for (std::size_t e = 0; e < droite.size(); ++e) gauche[e] = !droite[e];
            for (const std::size_t v : groupe) {
                auto& noeud = *t.places[v] = std::make_unique<TNoeud>();
                noeud->IsFeuille = false;
                noeud->IndexCaractere = c.caractere;
                noeud->Seuil = c.seuil;
                rejoindre(gauche, t.variantes[v], &noeud->Gauche);
                rejoindre(droite, t.variantes[v], &noeud->Droite);
            }
        }
        for (Cote& c : cotes)
            for (const std::int32_t i : t.liste)
                if (c.especes[static_cast<std::size_t>(m_locale[static_cast<std::size_t>(i)])]) c.tache.liste.push_back(i);
        if (cotes.size() == 2) {
            // One partition for every variant: the node's orders are split between its two sides.
            for (const std::int32_t i : t.liste)
                m_aDroite[static_cast<std::size_t>(i)] =
                    cotes[1].especes[static_cast<std::size_t>(m_locale[static_cast<std::size_t>(i)])];
            RepartirLesOrdres(t, cotes[0].tache, cotes[1].tache, partager);
        } else if (!cotes.empty() && !t.ordres.empty()) {
            // Each side takes its orders from the node's when it searches.
            const auto source = std::make_shared<std::vector<Ordre>>(std::move(t.ordres));
            for (Cote& c : cotes) c.tache.source = source;
        }
        for (Cote& c : cotes) enfants.push_back(std::move(c.tache));
    }

    // The species of the node that a test sends to Droite: each species goes where most of
    // its specimens with a known value lie, Gauche on a tie.
    std::vector<char> EspecesADroite(const Tache& t, const Choix& c, std::size_t especes) const {
        std::vector<std::size_t> aGauche(especes), aDroite(especes);
        for (const std::int32_t i : t.liste) {
            const double v = Valeur(i, c.caractere);
            if (v == Inconnu) continue;
            (v <= c.seuil ? aGauche : aDroite)[static_cast<std::size_t>(m_locale[static_cast<std::size_t>(i)])] += 1;
        }
        std::vector<char> droite(especes);
        for (std::size_t e = 0; e < especes; ++e) droite[e] = aDroite[e] > aGauche[e];
        return droite;
    }

    // The node's orders split between its two sides, order kept; the node gives its orders up.
    void RepartirLesOrdres(Tache& t, Tache& gauche, Tache& droite, bool partager) {
        // The orders go to the children that will search: not past the depth budget, nor
        // to a side of one species.
        const auto chercheront = [&](const Tache& enfant) {
            if (enfant.profondeur == 0) return false;
            const std::int32_t premiere = m_espece[static_cast<std::size_t>(enfant.liste.front())];
            return std::ranges::any_of(enfant.liste, [&](std::int32_t i) {
                return m_espece[static_cast<std::size_t>(i)] != premiere;
            });
        };
        const bool versG = !t.ordres.empty() && chercheront(gauche), versD = !t.ordres.empty() && chercheront(droite);
        if (versG) gauche.ordres.resize(t.ordres.size());
        if (versD) droite.ordres.resize(t.ordres.size());
        if (versG || versD)
            PourChaque(t.ordres.size(), partager && t.liste.size() >= SpecimensPourPartager, [&](std::size_t k) {
                // Each side's room is taken once at its size: a doubling series would fault in
                // fresh pages at each step, on every character of a large node.
                std::size_t aDroite = 0;
                for (const Entree& e : t.ordres[k]) aDroite += m_aDroite[static_cast<std::size_t>(e.specimen)];
                if (versG) gauche.ordres[k].reserve(t.ordres[k].size() - aDroite);
                if (versD) droite.ordres[k].reserve(aDroite);
                for (const Entree& e : t.ordres[k]) {
                    const bool d = m_aDroite[static_cast<std::size_t>(e.specimen)];
                    if (d ? versD : versG) (d ? droite : gauche).ordres[k].push_back(e);
                }
                Ordre().swap(t.ordres[k]);
            });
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

    // The test of each variant of the node (choix, in the order of t.variantes).
    void Chercher(const Tache& t, const std::vector<std::size_t>& effectif, bool partager,
                  std::vector<Choix>& choix) const {
        VariantesDuNoeud variantes;
        for (const std::int32_t v : t.variantes) {
            const double tolerance = m_tolerances[static_cast<std::size_t>(v)];
            const auto it = std::ranges::find(variantes.tolerances, tolerance);
            variantes.tolerance.push_back(static_cast<std::size_t>(it - variantes.tolerances.begin()));
            if (it == variantes.tolerances.end()) variantes.tolerances.push_back(tolerance);
            variantes.facteur.push_back(m_facteurs[static_cast<std::size_t>(v)]);
        }
        const std::vector<std::int32_t> candidats = Candidats(t.liste);
        std::vector<std::vector<Meilleur>> parCaractere(candidats.size());
        std::vector<std::exception_ptr> erreurs(candidats.size());
        PourChaque(candidats.size(), partager && t.liste.size() >= SpecimensPourPartager, [&](std::size_t c) {
            try {
                parCaractere[c] = Balayer(t, effectif, candidats[c], variantes);
            } catch (...) {
                erreurs[c] = std::current_exception();
            }
        });
        // The first error in the order of the characters ends the build, as a sweep of the
        // characters one after the other would have met it.
        for (const std::exception_ptr& e : erreurs)
            if (e) std::rethrow_exception(e);
        for (std::size_t v = 0; v < choix.size(); ++v) {
            const Meilleur* meilleur = nullptr;
            for (std::size_t c = 0; c < candidats.size(); ++c) {
                const Meilleur& m = parCaractere[c][v];
                if (!m.trouve) continue;
                if (!meilleur || Meilleure(m_cart, m.score, m.exceptions, *meilleur)) {
                    meilleur = &m;
                    choix[v] = {candidats[c], m.seuil};
                }
            }
        }
    }

    // The best cut of one character for each variant of the node, from the character's
    // order at the node (read from the values when it has no presorted order).
    std::vector<Meilleur> Balayer(const Tache& t, const std::vector<std::size_t>& effectif, std::int32_t caractere,
                                  const VariantesDuNoeud& variantes) const {
        if (caractere < 0 || static_cast<std::size_t>(caractere) >= m_regles.ecarts.size())
            throw ErreurHorsLimites();
        Ordre lues;
        const Ordre* trie = OrdreDe(t, caractere);
        if (trie == nullptr) {
            for (const std::int32_t i : t.liste) {
                const double v = Valeur(i, caractere);
                if (v != Inconnu) lues.push_back({v, i});
            }
            std::ranges::stable_sort(lues, [](const Entree& a, const Entree& b) { return a.valeur < b.valeur; });
            trie = &lues;
        }
        return BalayerTolerant(*trie, m_locale, effectif, t.liste.size(), variantes,
                               m_regles.ecarts[static_cast<std::size_t>(caractere)], m_cart);
    }

    const dataset::ListeSpecimens& m_specimens;
    const ReglesConstruction& m_regles;  // the first variant's
    const OptionsConstruction& m_options;
    const bool m_cart;
    const std::size_t m_fils;
    std::vector<std::int32_t> m_espece;   // per specimen of the list: its species, from 0
    std::vector<std::int32_t> m_colonne;  // per character: its presorted order, or -1
    std::vector<double> m_tolerances, m_facteurs;  // per variant
    // Per specimen, while its node is searched and split: its species' number at the node,
    // and its side. Nodes are worked out one after the other.
    std::vector<std::int32_t> m_locale;
    std::vector<char> m_aDroite;
    std::vector<char> m_dedans;  // per specimen, while a node takes its orders from a parent's: in the node
};

}  // namespace

std::vector<PNoeud> ConstruireArbresTolerants(const dataset::ListeSpecimens& specimens,
                                              const std::vector<const ReglesConstruction*>& variantes,
                                              const OptionsConstruction& options) {
    if (variantes.empty()) return {};
    return ConstructeurTolerant(specimens, variantes, options).Construire();
}

PNoeud ConstruireArbreTolerant(const dataset::ListeSpecimens& specimens, const ReglesConstruction& regles,
                               const OptionsConstruction& options) {
    return std::move(ConstructeurTolerant(specimens, {&regles}, options).Construire().front());
}

}  // namespace morvane::tree
