// Identification along a key: deciding a couplet from a value, and walking the key.
#include "analyse/identification.h"

#include <algorithm>
#include <unordered_set>

#include "commun/erreurs.h"

namespace morvane::analyse {

using dataset::Inconnu;
using tree::TNoeud;

namespace {

// PreparerCle turns a tree into a list of couplets and gathers the range of values seen for each
// species. Identifier then moves through that list by index, asking Decider for a lead at each
// couplet, until a lead has no next couplet or no deciding value is known. Decider picks the
// character, and DeciderParValeur compares its value with a threshold and sets flags from the
// ranges of PlageBranche. A leaf that is reached has its species' ranges checked last. Results
// point into the tree, which must outlive them.
const render::CaractereEquivalent* Equivalent(const render::Couplet& k, std::int32_t caractere) {
    for (const render::CaractereEquivalent& e : k.equivalents)
        if (e.caractere == caractere) return &e;
    return nullptr;
}

}  // namespace

CleIdentification PreparerCle(const TNoeud* racine, const ListeSpecimens& specimens,
                              const std::vector<std::string>& mesures, const tree::ReglesConstruction& regles) {
    CleIdentification cle;
    cle.racine = racine;
    cle.couplets = render::CoupletsDeLaCle(racine, specimens, mesures, true, regles);
    cle.nombreCaracteres = mesures.size();
    for (const dataset::TSpecimen* s : specimens) {
        std::vector<Intervalle>& plage = cle.plages[std::string(s->espece)];
        // Starting from plus infinity for the minimum and minus infinity for the maximum lets the
        // first known value set both bounds: 3.2 gives [3.2 ; 3.2], then 2.9 gives [2.9 ; 3.2]. A
        // character with no known value stays empty.
        if (plage.empty()) plage.assign(cle.nombreCaracteres, AucuneValeur);
        // A specimen may carry fewer values than there are names, and the rest then count as
        // unknown; surplus values are ignored.
        const std::size_t n = std::min(cle.nombreCaracteres, s->caracteres.size());
        for (std::size_t c = 0; c < n; ++c) {
            const double v = s->caracteres[c];
            if (v == Inconnu) continue;
            plage[c].min = std::min(plage[c].min, v);
            plage[c].max = std::max(plage[c].max, v);
        }
    }
    return cle;
}

namespace {

// A tolerant side's typical range reaching out to its exceptional extreme: above it on
// Gauche, below it on Droite.
Intervalle AvecException(Intervalle plage, double exception, bool droite) {
    // The unknown marker must not enter the min or max as if it were a measurement. With real
    // extremes, [2 ; 5] and 6 on Gauche give [2 ; 6], while [7 ; 9] and 5.5 on Droite give [5.5 ;
    // 9].
    if (exception == Inconnu) return plage;
    if (droite)
        plage.min = std::min(plage.min, exception);
    else
        plage.max = std::max(plage.max, exception);
    return plage;
}

}  // namespace

Intervalle PlageBranche(const render::Couplet& k, std::int32_t caractere, bool droite) {
    if (caractere == k.caractere) {
        // The key prints [-1 ; -1] for a side whose specimens were all dropped above it.
        const double min = droite ? k.minDroite : k.minGauche;
        const double max = droite ? k.maxDroite : k.maxGauche;
        if (min == Inconnu && max == Inconnu) return AucuneValeur;
        if (!k.tolerant) return Intervalle{min, max};
        return AvecException({min, max}, droite ? k.exceptionDroite : k.exceptionGauche, droite);
    }
    const render::CaractereEquivalent* e = Equivalent(k, caractere);
    if (e == nullptr) return AucuneValeur;
    const Intervalle plage = droite ? Intervalle{e->minDroite, e->maxDroite} : Intervalle{e->minGauche, e->maxGauche};
    if (!k.tolerant) return plage;
    return AvecException(plage, droite ? e->exceptionDroite : e->exceptionGauche, droite);
}

// When this is false, DeciderParValeur throws for the character and PlageBranche returns the empty
// range.
bool DecideAuCouplet(const render::Couplet& k, std::int32_t caractere) {
    return caractere == k.caractere || Equivalent(k, caractere) != nullptr;
}

Decision DeciderParValeur(const render::Couplet& k, std::int32_t caractere, double valeur) {
    double seuil = k.seuil;
    if (caractere != k.caractere) {
        const render::CaractereEquivalent* e = Equivalent(k, caractere);
        if (e == nullptr) throw Erreur("Ce caractère ne décide pas de ce couplet.");
        // This is the typical maximum, without the exceptional extreme. In a tolerant couplet with
        // a maximum of 4 and an exception of 6, a value of 5 goes to Droite although the range
        // shown for Gauche contains it.
        seuil = e->maxGauche;
    }
    const Intervalle gauche = PlageBranche(k, caractere, false);
    const Intervalle droite = PlageBranche(k, caractere, true);
    Decision d;
    // The threshold alone routes, and the ranges only raise flags. With [1 ; 4] and [6 ; 9] on an
    // equivalent, 4 goes to Gauche unflagged, 5 to Droite as between, and 10 to Droite as outside.
    d.issue = valeur <= seuil ? Issue::Gauche : Issue::Droite;
    d.caractere = caractere;
    d.valeur = valeur;
    // Both sides need a range for a value to lie between them. If one is empty, a value outside
    // the other is flagged as outside instead, and ranges that overlap leave no between at all.
    d.entreIntervalles = !gauche.vide() && !droite.vide() && gauche.max < valeur && valeur < droite.min;
    d.horsIntervalles = !d.entreIntervalles && !gauche.contient(valeur) && !droite.contient(valeur);
    return d;
}

double ValeurOuInconnue(std::span<const double> valeurs, std::int32_t caractere) {
    return caractere >= 0 && static_cast<std::size_t>(caractere) < valeurs.size()
               ? valeurs[static_cast<std::size_t>(caractere)]
               : Inconnu;
}

Decision Decider(const render::Couplet& k, std::span<const double> valeurs) {
    const double v = ValeurOuInconnue(valeurs, k.caractere);
    if (v != Inconnu) return DeciderParValeur(k, k.caractere, v);
    for (const render::CaractereEquivalent& e : k.equivalents) {
        const double ve = ValeurOuInconnue(valeurs, e.caractere);
        if (ve != Inconnu) return DeciderParValeur(k, e.caractere, ve);
    }
    // The default Decision holds Issue::Arret, which Identifier reads as the end of the walk.
    return Decision{};
}

const TNoeud* Enfant(const render::Couplet& k, bool droite) {
    return droite ? k.noeud->Droite.get() : k.noeud->Gauche.get();
}

std::vector<std::string> EspecesSous(const render::Couplet& k) {
    std::vector<std::string> especes;
    std::unordered_set<std::string> vues;
    // Pre-order, left first, without recursion: a tree may be 1000 tests deep.
    std::vector<const TNoeud*> pile{k.noeud};
    while (!pile.empty()) {
        const TNoeud* n = pile.back();
        pile.pop_back();
        if (n == nullptr) continue;
        if (n->IsFeuille) {
            // The set only tells whether a label is new; the vector keeps the order in which
            // leaves are met.
            if (vues.insert(n->Espece).second) especes.push_back(n->Espece);
            continue;
        }
        // Droite is pushed first so that Gauche is popped first.
        pile.push_back(n->Droite.get());
        pile.push_back(n->Gauche.get());
    }
    return especes;
}

std::vector<HorsPlage> HorsPlagesEspece(const CleIdentification& cle, const std::string& espece,
                                        std::span<const double> valeurs) {
    std::vector<HorsPlage> hors;
    const auto trouve = cle.plages.find(espece);
    for (std::size_t c = 0; c < cle.nombreCaracteres && c < valeurs.size(); ++c) {
        const double v = valeurs[c];
        // A species absent from the key gets the empty range, so each of its known values is
        // reported. Indexing by c relies on PreparerCle having sized each species' list to
        // nombreCaracteres.
        const Intervalle plage = trouve == cle.plages.end() ? AucuneValeur : trouve->second[c];
        if (v != Inconnu && !plage.contient(v)) hors.push_back({static_cast<std::int32_t>(c), v, plage});
    }
    return hors;
}

Identification Identifier(const CleIdentification& cle, std::span<const double> valeurs) {
    Identification r;
    if (cle.couplets.empty()) {
        // A key without couplet: the tree is one leaf (or nothing at all).
        r.feuille = cle.racine;
    } else {
        std::int32_t position = 0;
        for (;;) {
            const render::Couplet& k = cle.couplets[static_cast<std::size_t>(position)];
            const Decision d = Decider(k, valeurs);
            if (d.issue == Issue::Arret) {
                r.coupletArret = position;
                break;
            }
            // The step is recorded after the stop test, so the couplet that stops the walk appears
            // in coupletArret but not in chemin.
            r.chemin.push_back({position, d});
            const bool droite = d.issue == Issue::Droite;
            const std::int32_t suivant = droite ? k.suivantDroite : k.suivantGauche;
            if (suivant >= 0) {
                position = suivant;
                continue;
            }
            // A lead to nothing (no builder makes one) stops the walk without candidates.
            r.feuille = Enfant(k, droite);
            break;
        }
    }
    if (r.feuille) r.horsEspece = HorsPlagesEspece(cle, r.feuille->Espece, valeurs);
    return r;
}


std::string TexteChemin(const std::vector<Etape>& chemin) {
    std::string texte;
    for (const Etape& e : chemin) {
        if (!texte.empty()) texte += " \xE2\x86\x92 ";  // " → "
        texte += render::NumeroDeBranche(std::int64_t{e.couplet} + 1, e.decision.issue == Issue::Droite);
    }
    return texte;
}

}  // namespace morvane::analyse
