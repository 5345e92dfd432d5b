// The couplets of the botanical key: where each is, from one pre-order walk of the tree
// (left first, explicit stack); then what each shows, worked out from its node's
// specimens, subtree by subtree, on several threads for a large tree.
#include "render/couplets.h"

#include <oneapi/tbb/enumerable_thread_specific.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include <algorithm>
#include <charconv>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <utility>

#include "commun/erreurs.h"
#include "render/detail/nom_caractere.h"
#include "render/detail/recherche_equivalents.h"
#include "commun/fils.h"
#include "tree/primitives.h"
#include "tree/tolerance.h"

namespace morvane::render {

using dataset::Inconnu;
using dataset::ListeSpecimens;
using dataset::TSpecimen;
using tree::TNoeud;

namespace {

// The couplets in key order with their links, nothing yet of what they show.
std::vector<Couplet> Squelette(const TNoeud* racine) {
    struct Etape {
        const TNoeud* noeud;
        std::int32_t depuis;  // position of the couplet that leads here, -1 for the root
        bool depuisDroite;
        std::int32_t profondeur;
    };
    std::vector<Couplet> couplets;
    std::vector<Etape> pile;
    if (racine != nullptr && !racine->IsFeuille) pile.push_back({racine, -1, false, 0});
    while (!pile.empty()) {
        const Etape e = pile.back();
        pile.pop_back();
        const TNoeud* n = e.noeud;
        const auto position = static_cast<std::int32_t>(couplets.size());
        Couplet k;
        k.noeud = n;
        k.caractere = n->IndexCaractere;
        k.seuil = n->Seuil;
        k.depuis = e.depuis;
        k.depuisDroite = e.depuisDroite;
        k.profondeur = e.profondeur;
        if (e.depuis >= 0) {
            Couplet& parent = couplets[static_cast<std::size_t>(e.depuis)];
            (e.depuisDroite ? parent.suivantDroite : parent.suivantGauche) = position;
        }
        couplets.push_back(std::move(k));
        // Right stacked first, so that the left subtree is numbered first.
        if (n->Droite && !n->Droite->IsFeuille) pile.push_back({n->Droite.get(), position, true, e.profondeur + 1});
        if (n->Gauche && !n->Gauche->IsFeuille) pile.push_back({n->Gauche.get(), position, false, e.profondeur + 1});
    }
    return couplets;
}

// Whether no two specimens share an id: then a specimen's side is its own, and the
// equivalents search needs no lookup by id.
bool IdsDistincts(const ListeSpecimens& specimens) {
    if (specimens.empty()) return true;
    const auto [mini, maxi] = std::minmax_element(specimens.begin(), specimens.end(),
                                                  [](const TSpecimen* a, const TSpecimen* b) { return a->id < b->id; });
    const std::int64_t premier = (*mini)->id, etendue = static_cast<std::int64_t>((*maxi)->id) - premier;
    if (etendue < 4 * static_cast<std::int64_t>(specimens.size()) + 64) {
        std::vector<bool> vu(static_cast<std::size_t>(etendue + 1));
        for (const TSpecimen* s : specimens) {
            const auto i = static_cast<std::size_t>(s->id - premier);
            if (vu[i]) return false;
            vu[i] = true;
        }
        return true;
    }
    std::vector<std::int32_t> ids;
    ids.reserve(specimens.size());
    for (const TSpecimen* s : specimens) ids.push_back(s->id);
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
}

constexpr double plusGrand = std::numeric_limits<double>::max();

// A node's specimens sorted to the sides of its test, each side in their order, with its
// extremes as tree::BorneMin and tree::BorneMax find them: the first of equal values (0
// and -0) is kept.
struct Parts {
    ListeSpecimens gauche, droite, autres;
    double minG = plusGrand, maxG = -plusGrand, minD = plusGrand, maxD = -plusGrand;

    // Empty, its lists keeping their room.
    void Vider() {
        gauche.clear();
        droite.clear();
        autres.clear();
        minG = minD = plusGrand;
        maxG = maxD = -plusGrand;
    }
    // The extremes with those of the specimens that follow.
    void Etendre(const Parts& p) {
        if (p.minG < minG) minG = p.minG;
        if (p.maxG > maxG) maxG = p.maxG;
        if (p.minD < minD) minD = p.minD;
        if (p.maxD > maxD) maxD = p.maxD;
    }
};

// What a thread keeps from node to node.
struct Brouillon {
    Parts parts;
    detail::RechercheEquivalents recherche;
};

// A test node still to work out: its couplet and where its specimens lie.
struct ATraiter {
    std::int32_t position;
    std::size_t debut, taille;
};

class CalculCouplets {
public:
    CalculCouplets(std::vector<Couplet>& couplets, const ListeSpecimens& specimens,
                   const std::vector<std::string>& mesures, bool equivalents, ParallelismeCouplets parallelisme)
        : m_couplets(couplets),
          m_specimens(specimens),
          m_mesures(mesures),
          m_equivalents(equivalents),
          m_parTache(std::max<std::size_t>(parallelisme.specimensParTache, 1)),
          m_fils(specimens.size() >= m_parTache ? parallelisme.fils : 1) {}

    void Executer() {
        if (m_couplets.empty()) return;
        const ATraiter racine{0, 0, m_specimens.size()};
        if (m_fils <= 1) {
            Parcourir(racine, nullptr);
            return;
        }
        Partage partage(m_fils);
        partage.arene.execute([&] {
            partage.groupe.run([&] { Parcourir(racine, &partage); });
            partage.groupe.wait();
        });
        if (partage.erreur) std::rethrow_exception(partage.erreur);
    }

private:
    // The threads' common state. Each node's error is kept, and the one of the smallest
    // position thrown: the one a walk in key order would have met first, since a
    // failed node's subtree is never worked out and every couplet before it is.
    struct Partage {
        explicit Partage(std::size_t fils) : autorisation(fils), arene(static_cast<int>(fils)) {}
        commun::AutorisationDeFils autorisation;  // outlives the arena
        oneapi::tbb::task_arena arene;
        oneapi::tbb::task_group groupe;
        oneapi::tbb::enumerable_thread_specific<Brouillon> brouillons;
        std::mutex verrou;
        std::int32_t positionErreur = std::numeric_limits<std::int32_t>::max();
        std::exception_ptr erreur;
    };

    // One subtree with an explicit stack; with threads, a large child subtree becomes a
    // task of its own. Without them, the first error ends the walk: it is the first in
    // key order, as the left child is taken first.
    void Parcourir(ATraiter depart, Partage* partage) {
        Brouillon seul;
        Brouillon& b = partage != nullptr ? partage->brouillons.local() : seul;
        std::vector<ATraiter> pile{depart};
        const auto suivre = [&](std::int32_t position, std::size_t debut, std::size_t taille) {
            if (position < 0) return;
            const ATraiter t{position, debut, taille};
            if (partage != nullptr && taille >= m_parTache)
                partage->groupe.run([this, t, partage] { Parcourir(t, partage); });
            else
                pile.push_back(t);
        };
        while (!pile.empty()) {
            const ATraiter t = pile.back();
            pile.pop_back();
            Couplet& k = m_couplets[static_cast<std::size_t>(t.position)];
            std::size_t gauche = 0, droite = 0;
            try {
                std::tie(gauche, droite) =
                    Traiter(k, std::span(m_specimens).subspan(t.debut, t.taille), b, partage != nullptr);
            } catch (...) {
                if (partage == nullptr) throw;
                const std::lock_guard verrou(partage->verrou);
                if (t.position < partage->positionErreur) {
                    partage->positionErreur = t.position;
                    partage->erreur = std::current_exception();
                }
                continue;
            }
            suivre(k.suivantDroite, t.debut + gauche, droite);
            suivre(k.suivantGauche, t.debut, gauche);
        }
    }

    // Reads specimens[debut, fin) into p, whose lists are appended to.
    void Repartir(const Couplet& k, std::span<const TSpecimen*> specimens, std::size_t debut, std::size_t fin,
                  Parts& p) const {
        const std::int32_t c = k.caractere;
        const double seuil = k.seuil;
        // A deep node's records lie scattered over the table: each read is asked for ahead,
        // the record itself twice as far as its value, which its record locates.
        constexpr std::size_t avance = 8;
        for (std::size_t i = debut; i < fin; ++i) {
            if (i + 2 * avance < fin) __builtin_prefetch(specimens[i + 2 * avance]);
            if (i + avance < fin) {
                const TSpecimen* t = specimens[i + avance];
                if (c >= 0 && static_cast<std::size_t>(c) < t->caracteres.size())
                    __builtin_prefetch(t->caracteres.data() + c);
            }
            const TSpecimen* s = specimens[i];
            // dataset::Valeur, inline: this loop reads every specimen at every depth.
            if (c < 0 || static_cast<std::size_t>(c) >= s->caracteres.size()) throw ErreurHorsLimites();
            const double v = s->caracteres[static_cast<std::size_t>(c)];
            // The equivalents search's own check, the same error as the split's.
            if (m_equivalents && detail::ManqueUneValeur(s->caracteres.size(), m_mesures.size(), c))
                throw ErreurHorsLimites();
            if (v == Inconnu) {
                p.autres.push_back(s);
            } else if (v <= seuil) {
                p.gauche.push_back(s);
                if (v < p.minG) p.minG = v;
                if (v > p.maxG) p.maxG = v;
            } else {
                p.droite.push_back(s);
                if (v < p.minD) p.minD = v;
                if (v > p.maxD) p.maxD = v;
            }
        }
    }

    // Works out couplet k from its node's specimens, which it reorders as left, right,
    // then unknown on the tested character, each part in its former order (all that the
    // ranges and the equivalents depend on). Returns the sizes of the first two parts.
    // `partager`: a large node's specimens are read by the threads, stretch by stretch; the
    // top of a tree is often a long chain of large nodes, one after the other.
    std::pair<std::size_t, std::size_t> Traiter(Couplet& k, std::span<const TSpecimen*> specimens, Brouillon& b,
                                                bool partager) const {
        const std::int32_t c = k.caractere;
        std::vector<Parts> stretches;
        std::span<const Parts> lues;
        // Stretches of at least a task's specimens.
        if (partager && specimens.size() >= 2 * m_parTache) {
            stretches.resize(specimens.size() / m_parTache);
            const auto debutDe = [&](std::size_t q) { return specimens.size() * q / stretches.size(); };
            // Isolated: a thread waiting here takes no other node, which would reuse its Brouillon.
            oneapi::tbb::this_task_arena::isolate([&] {
                oneapi::tbb::parallel_for(std::size_t{0}, stretches.size(), [&](std::size_t q) {
                    Repartir(k, specimens, debutDe(q), debutDe(q + 1), stretches[q]);
                });
            });
            lues = stretches;
        } else {
            b.parts.Vider();
            Repartir(k, specimens, 0, specimens.size(), b.parts);
            lues = std::span(&b.parts, 1);
        }
        // Written back part after part, the stretches' lists in order.
        Parts extremes;
        std::size_t gauche = 0, droite = 0;
        for (const Parts& q : lues) {
            extremes.Etendre(q);
            gauche += q.gauche.size();
            droite += q.droite.size();
        }
        auto g = specimens.begin();
        auto d = g + static_cast<std::ptrdiff_t>(gauche), a = d + static_cast<std::ptrdiff_t>(droite);
        for (const Parts& q : lues) {
            g = std::copy(q.gauche.begin(), q.gauche.end(), g);
            d = std::copy(q.droite.begin(), q.droite.end(), d);
            a = std::copy(q.autres.begin(), q.autres.end(), a);
        }
        const double minG = extremes.minG, maxG = extremes.maxG, minD = extremes.minD, maxD = extremes.maxD;
        if (m_equivalents && gauche > 0 && droite > 0)
            b.recherche.ParParts(specimens.first(gauche), specimens.subspan(gauche, droite),
                                 specimens.subspan(gauche + droite), m_mesures.size(), c, k.equivalents);
        detail::NomCaractere(m_mesures, c);  // the key names the character after its equivalents
        const auto bas = [](double m) { return m == plusGrand ? Inconnu : m; };
        const auto haut = [](double m) { return m == -plusGrand ? Inconnu : m; };
        k.minGauche = bas(minG);
        k.maxGauche = haut(maxG);
        k.minDroite = bas(minD);
        k.maxDroite = haut(maxD);
        return {gauche, droite};
    }

    std::vector<Couplet>& m_couplets;
    ListeSpecimens m_specimens;  // a copy, each node's part reordered in place
    const std::vector<std::string>& m_mesures;
    const bool m_equivalents;
    const std::size_t m_parTache;
    const std::size_t m_fils;
};

// The walk for any search, each node's specimens in their order in the table: a search
// other than CaracteresEquivalents may depend on that order, and this one on ids.
std::vector<Couplet> CoupletsParListes(const TNoeud* Noeud, const ListeSpecimens& Specimens,
                                       const std::vector<std::string>& mesures, bool caracteresEquivalents,
                                       RechercheEquivalents recherche) {
    struct AParcourir {
        std::int32_t position;
        ListeSpecimens specimens;
    };
    std::vector<Couplet> couplets = Squelette(Noeud);
    std::vector<AParcourir> pile;
    if (!couplets.empty()) pile.push_back({0, Specimens});
    // Left first: the couplets are worked out in key order, and the first error is the first in it.
    while (!pile.empty()) {
        AParcourir t = std::move(pile.back());
        pile.pop_back();
        Couplet& k = couplets[static_cast<std::size_t>(t.position)];
        const std::int32_t c = k.caractere;

        // Specimens unknown on c take no part in this couplet nor in any below it.
        ListeSpecimens gauche, droite, inconnus;
        tree::SplitSpecimens(t.specimens, c, k.seuil, gauche, droite, inconnus);
        if (caracteresEquivalents) k.equivalents = recherche(t.specimens, gauche, droite, mesures.size(), c);
        detail::NomCaractere(mesures, c);  // the key names the character after its equivalents
        k.minGauche = tree::BorneMin(gauche, c);
        k.maxGauche = tree::BorneMax(gauche, c);
        k.minDroite = tree::BorneMin(droite, c);
        k.maxDroite = tree::BorneMax(droite, c);
        if (k.suivantDroite >= 0) pile.push_back({k.suivantDroite, std::move(droite)});
        if (k.suivantGauche >= 0) pile.push_back({k.suivantGauche, std::move(gauche)});
    }
    return couplets;
}

// A tolerant key's walk: each node's specimens follow their species to a side, as the
// tolerant build sent them, those unknown on the tested character with them; a side's
// specimens beyond the threshold are its exceptional ones. Each couplet is worked out from
// its own specimens alone, so subtrees large enough are tasks of their own; of the errors,
// the one of the smallest position is thrown, the first that a walk in key order meets,
// since a failed node's subtree is never worked out and every couplet before it is.
class CalculCoupletsTolerants {
public:
    CalculCoupletsTolerants(std::vector<Couplet>& couplets, const std::vector<std::string>& mesures,
                            bool equivalents, double tolerance)
        : m_couplets(couplets), m_mesures(mesures), m_equivalents(equivalents), m_tolerance(tolerance) {}

    void Executer(const ListeSpecimens& specimens) {
        if (m_couplets.empty()) return;
        const std::size_t fils = commun::FilsDeCalcul();
        if (fils > 1 && specimens.size() >= ParTache) {
            const commun::AutorisationDeFils autorisation(fils);
            oneapi::tbb::task_arena arene(static_cast<int>(fils));
            oneapi::tbb::task_group groupe;
            arene.execute([&] {
                m_groupe = &groupe;
                Parcourir(0, specimens);
                groupe.wait();
            });
        } else {
            Parcourir(0, specimens);
        }
        if (m_erreur) std::rethrow_exception(m_erreur);
    }

private:
    // Below this many specimens, a subtree is walked by the thread that reaches it.
    static constexpr std::size_t ParTache = 4096;

    struct AParcourir {
        std::int32_t position;
        ListeSpecimens specimens;
    };

    void Parcourir(std::int32_t position, ListeSpecimens depart) {
        std::vector<AParcourir> pile;
        pile.push_back({position, std::move(depart)});
        while (!pile.empty()) {
            AParcourir t = std::move(pile.back());
            pile.pop_back();
            ListeSpecimens gauche, droite;
            try {
                Traiter(t, gauche, droite);
            } catch (...) {
                const std::lock_guard verrou(m_verrou);
                if (t.position < m_positionErreur) {
                    m_positionErreur = t.position;
                    m_erreur = std::current_exception();
                }
                continue;
            }
            const Couplet& k = m_couplets[static_cast<std::size_t>(t.position)];
            for (const auto& enfant : {std::pair(k.suivantDroite, &droite), std::pair(k.suivantGauche, &gauche)}) {
                const std::int32_t suivant = enfant.first;
                ListeSpecimens& liste = *enfant.second;
                if (suivant < 0) continue;
                if (m_groupe != nullptr && liste.size() >= ParTache)
                    m_groupe->run([this, suivant, l = std::make_shared<ListeSpecimens>(std::move(liste))] {
                        Parcourir(suivant, std::move(*l));
                    });
                else
                    pile.push_back({suivant, std::move(liste)});
            }
        }
    }

    void Traiter(const AParcourir& t, ListeSpecimens& gauche, ListeSpecimens& droite) {
        Couplet& k = m_couplets[static_cast<std::size_t>(t.position)];
        const std::int32_t c = k.caractere;
        // It reads every specimen's value of c, and throws for a missing one.
        const std::vector<bool> cotes = tree::CotesParEspece(t.specimens, c, k.seuil);
        double minG = plusGrand, maxG = -plusGrand, excG = -plusGrand;
        double minD = plusGrand, maxD = -plusGrand, excD = plusGrand;
        for (std::size_t i = 0; i < t.specimens.size(); ++i) {
            const TSpecimen* s = t.specimens[i];
            const double v = s->caracteres[static_cast<std::size_t>(c)];
            (cotes[i] ? droite : gauche).push_back(s);
            if (v == Inconnu) continue;
            if (!cotes[i]) {
                if (v <= k.seuil) {
                    minG = std::min(minG, v);
                    maxG = std::max(maxG, v);
                } else {
                    excG = std::max(excG, v);
                }
            } else if (v > k.seuil) {
                minD = std::min(minD, v);
                maxD = std::max(maxD, v);
            } else {
                excD = std::min(excD, v);
            }
        }
        if (m_equivalents)
            k.equivalents = CaracteresEquivalentsTolerants(t.specimens, cotes, m_mesures.size(), c, m_tolerance);
        detail::NomCaractere(m_mesures, c);  // the key names the character after its equivalents
        const auto bas = [](double m) { return m == plusGrand ? Inconnu : m; };
        const auto haut = [](double m) { return m == -plusGrand ? Inconnu : m; };
        k.tolerant = true;
        k.minGauche = bas(minG);
        k.maxGauche = haut(maxG);
        k.exceptionGauche = haut(excG);
        k.minDroite = bas(minD);
        k.maxDroite = haut(maxD);
        k.exceptionDroite = bas(excD);
    }

    std::vector<Couplet>& m_couplets;
    const std::vector<std::string>& m_mesures;
    const bool m_equivalents;
    const double m_tolerance;
    oneapi::tbb::task_group* m_groupe = nullptr;
    std::mutex m_verrou;
    std::int32_t m_positionErreur = std::numeric_limits<std::int32_t>::max();
    std::exception_ptr m_erreur;
};

std::vector<Couplet> CoupletsTolerants(const TNoeud* Noeud, const ListeSpecimens& Specimens,
                                       const std::vector<std::string>& mesures, bool caracteresEquivalents,
                                       double tolerance) {
    std::vector<Couplet> couplets = Squelette(Noeud);
    CalculCoupletsTolerants(couplets, mesures, caracteresEquivalents, tolerance).Executer(Specimens);
    return couplets;
}

}  // namespace

std::vector<Couplet> CoupletsDeLaCle(const TNoeud* Noeud, const ListeSpecimens& Specimens,
                                     const std::vector<std::string>& mesures, bool caracteresEquivalents,
                                     const tree::ReglesConstruction& regles, ParallelismeCouplets parallelisme) {
    if (regles.tolerance > 0)
        return CoupletsTolerants(Noeud, Specimens, mesures, caracteresEquivalents, regles.tolerance);
    return CoupletsDeLaCle(Noeud, Specimens, mesures, caracteresEquivalents, CaracteresEquivalents, parallelisme);
}

std::vector<Couplet> CoupletsDeLaCle(const TNoeud* Noeud, const ListeSpecimens& Specimens,
                                     const std::vector<std::string>& mesures, bool caracteresEquivalents,
                                     RechercheEquivalents recherche, ParallelismeCouplets parallelisme) {
    if (caracteresEquivalents && (recherche != CaracteresEquivalents || !IdsDistincts(Specimens)))
        return CoupletsParListes(Noeud, Specimens, mesures, caracteresEquivalents, recherche);
    std::vector<Couplet> couplets = Squelette(Noeud);
    CalculCouplets(couplets, Specimens, mesures, caracteresEquivalents, parallelisme).Executer();
    return couplets;
}

Cote CoteDe(const Couplet& k, bool droite) {
    return droite ? Cote{k.minDroite, k.maxDroite, k.noeud->Droite.get(), k.suivantDroite, true, k.tolerant,
                         k.exceptionDroite}
                  : Cote{k.minGauche, k.maxGauche, k.noeud->Gauche.get(), k.suivantGauche, false, k.tolerant,
                         k.exceptionGauche};
}

namespace {

// A tolerant side that kept no specimen reads as the exact key's does.
bool PlageTolerante(const Cote& cote) { return cote.tolerant && !(cote.min == Inconnu && cote.max == Inconnu); }

}  // namespace

std::string IntervalleCote(const Cote& cote, std::string_view separateur) {
    std::string texte;
    if (PlageTolerante(cote))
        AjouterPlageTolerante(texte, cote.min, cote.max, cote.exception, cote.droite, separateur);
    else
        AjouterIntervalle(texte, cote.min, cote.max, " ; ", separateur);
    return texte;
}

void AjouterPlageCote(std::string& texte, const Cote& cote, std::string_view separateur) {
    if (PlageTolerante(cote)) {
        texte += ' ';
        AjouterPlageTolerante(texte, cote.min, cote.max, cote.exception, cote.droite, separateur);
    } else {
        texte += " dans ";
        AjouterIntervalle(texte, cote.min, cote.max, " ; ", separateur);
    }
}

void AjouterNumeroDeBranche(std::string& texte, std::int64_t numero, bool droite) {
    char chiffres[24];
    const auto fin = std::to_chars(chiffres, chiffres + sizeof chiffres, numero).ptr;
    texte.append(chiffres, fin);
    if (droite) texte += '\'';
}

std::string NumeroDeBranche(std::int64_t numero, bool droite) {
    std::string texte;
    AjouterNumeroDeBranche(texte, numero, droite);
    return texte;
}

}  // namespace morvane::render
