// Buchheim–Walker tree layout: a post-order pass places each subtree beside its left
// siblings by walking only the facing contours (threads make them reachable in O(1)),
// and spreads shifts over the siblings in between lazily; a pre-order pass sums the
// modifiers into positions.
#include "render/disposition_arbre.h"

#include <algorithm>
#include <limits>

namespace morvane::render {

namespace {

constexpr std::int32_t Aucun = -1;

class Disposition {
public:
    Disposition(const std::vector<NoeudAPlacer>& noeuds, double ecart)
        : m_noeuds(noeuds), m_ecart(ecart), m_etat(noeuds.size()) {
        for (std::size_t v = 0; v < noeuds.size(); ++v) {
            m_etat[v].ancetre = static_cast<std::int32_t>(v);
            const auto& enfants = noeuds[v].enfants;
            for (std::size_t i = 0; i < enfants.size(); ++i) {
                Etat& e = etat(enfants[i]);
                e.parent = static_cast<std::int32_t>(v);
                e.rang = static_cast<std::int32_t>(i);
            }
        }
    }

    std::vector<double> Placer(std::int32_t racine) {
        PremierPassage(racine);
        return SecondPassage(racine);
    }

private:
    struct Etat {
        std::int32_t parent = Aucun, rang = 0;  // rank among the siblings
        double prelim = 0, mod = 0, change = 0, decalage = 0;
        std::int32_t fil = Aucun;  // thread: the next node of a contour, past a leaf
        std::int32_t ancetre = Aucun;
    };

    Etat& etat(std::int32_t v) { return m_etat[static_cast<std::size_t>(v)]; }
    const std::vector<std::int32_t>& enfants(std::int32_t v) const { return m_noeuds[static_cast<std::size_t>(v)].enfants; }

    double Distance(std::int32_t a, std::int32_t b) const {
        return (m_noeuds[static_cast<std::size_t>(a)].largeur + m_noeuds[static_cast<std::size_t>(b)].largeur) / 2 +
               m_ecart;
    }
    std::int32_t FrereGauche(std::int32_t v) {
        const Etat& e = etat(v);
        return e.parent == Aucun || e.rang == 0 ? Aucun : enfants(e.parent)[static_cast<std::size_t>(e.rang - 1)];
    }
    std::int32_t PlusAGauche(std::int32_t v) { return enfants(etat(v).parent).front(); }
    std::int32_t SuivantGauche(std::int32_t v) { return enfants(v).empty() ? etat(v).fil : enfants(v).front(); }
    std::int32_t SuivantDroite(std::int32_t v) { return enfants(v).empty() ? etat(v).fil : enfants(v).back(); }

    // Post-order; each child is set against its left siblings as soon as it is placed.
    void PremierPassage(std::int32_t racine) {
        struct Cadre {
            std::int32_t v;
            std::size_t suivant;            // next child to walk
            std::int32_t ancetreParDefaut;
        };
        std::vector<Cadre> pile{{racine, 0, Aucun}};
        while (!pile.empty()) {
            Cadre& c = pile.back();
            const auto& e = enfants(c.v);
            if (c.suivant < e.size()) {
                if (c.suivant == 0) c.ancetreParDefaut = e.front();
                pile.push_back({e[c.suivant++], 0, Aucun});
                continue;
            }
            const std::int32_t v = c.v;
            pile.pop_back();
            Terminer(v);
            if (!pile.empty()) pile.back().ancetreParDefaut = Repartir(v, pile.back().ancetreParDefaut);
        }
    }

    // Every child of v is placed: centre v over them, beside its own left sibling.
    void Terminer(std::int32_t v) {
        Etat& ev = etat(v);
        const std::int32_t w = FrereGauche(v);
        const auto& e = enfants(v);
        if (e.empty()) {
            ev.prelim = w == Aucun ? 0 : etat(w).prelim + Distance(w, v);
            return;
        }
        AppliquerDecalages(v);
        const double milieu = (etat(e.front()).prelim + etat(e.back()).prelim) / 2;
        if (w == Aucun) {
            ev.prelim = milieu;
        } else {
            ev.prelim = etat(w).prelim + Distance(w, v);
            ev.mod = ev.prelim - milieu;
        }
    }

    // Pushes the subtree of v right until its left contour clears the right contour of
    // the subtrees of its left siblings, level by level; threads the shorter contour on.
    std::int32_t Repartir(std::int32_t v, std::int32_t ancetreParDefaut) {
        const std::int32_t w = FrereGauche(v);
        if (w == Aucun) return ancetreParDefaut;
        std::int32_t vIp = v, vOp = v, vIm = w, vOm = PlusAGauche(vIp);
        double sIp = etat(vIp).mod, sOp = etat(vOp).mod, sIm = etat(vIm).mod, sOm = etat(vOm).mod;
        while (SuivantDroite(vIm) != Aucun && SuivantGauche(vIp) != Aucun) {
            vIm = SuivantDroite(vIm);
            vIp = SuivantGauche(vIp);
            vOm = SuivantGauche(vOm);
            vOp = SuivantDroite(vOp);
            etat(vOp).ancetre = v;
            const double decalage = (etat(vIm).prelim + sIm) - (etat(vIp).prelim + sIp) + Distance(vIm, vIp);
            if (decalage > 0) {
                Deplacer(Ancetre(vIm, v, ancetreParDefaut), v, decalage);
                sIp += decalage;
                sOp += decalage;
            }
            sIm += etat(vIm).mod;
            sIp += etat(vIp).mod;
            sOm += etat(vOm).mod;
            sOp += etat(vOp).mod;
        }
        if (SuivantDroite(vIm) != Aucun && SuivantDroite(vOp) == Aucun) {
            etat(vOp).fil = SuivantDroite(vIm);
            etat(vOp).mod += sIm - sOp;
        }
        if (SuivantGauche(vIp) != Aucun && SuivantGauche(vOm) == Aucun) {
            etat(vOm).fil = SuivantGauche(vIp);
            etat(vOm).mod += sIp - sOm;
            ancetreParDefaut = v;
        }
        return ancetreParDefaut;
    }

    std::int32_t Ancetre(std::int32_t vIm, std::int32_t v, std::int32_t ancetreParDefaut) {
        const std::int32_t a = etat(vIm).ancetre;
        return etat(a).parent == etat(v).parent ? a : ancetreParDefaut;
    }

    // Moves the subtree of wp right, and records that the siblings between wm and wp
    // move by even parts of the shift (settled by AppliquerDecalages).
    void Deplacer(std::int32_t wm, std::int32_t wp, double decalage) {
        const double parts = etat(wp).rang - etat(wm).rang;
        etat(wp).change -= decalage / parts;
        etat(wp).decalage += decalage;
        etat(wm).change += decalage / parts;
        etat(wp).prelim += decalage;
        etat(wp).mod += decalage;
    }

    void AppliquerDecalages(std::int32_t v) {
        double decalage = 0, change = 0;
        const auto& e = enfants(v);
        for (auto it = e.rbegin(); it != e.rend(); ++it) {
            Etat& w = etat(*it);
            w.prelim += decalage;
            w.mod += decalage;
            change += w.change;
            decalage += w.decalage + change;
        }
    }

    std::vector<double> SecondPassage(std::int32_t racine) {
        std::vector<double> x(m_noeuds.size(), 0);
        std::vector<std::pair<std::int32_t, double>> pile{{racine, -etat(racine).prelim}};
        double gauche = std::numeric_limits<double>::infinity();
        while (!pile.empty()) {
            const auto [v, m] = pile.back();
            pile.pop_back();
            x[static_cast<std::size_t>(v)] = etat(v).prelim + m;
            gauche = std::min(gauche, x[static_cast<std::size_t>(v)] - m_noeuds[static_cast<std::size_t>(v)].largeur / 2);
            for (const std::int32_t w : enfants(v)) pile.emplace_back(w, m + etat(v).mod);
        }
        for (double& xi : x) xi -= gauche;
        return x;
    }

    const std::vector<NoeudAPlacer>& m_noeuds;
    double m_ecart;
    std::vector<Etat> m_etat;
};

}  // namespace

std::vector<double> DisposerArbre(const std::vector<NoeudAPlacer>& noeuds, std::int32_t racine, double ecart) {
    if (noeuds.empty()) return {};
    return Disposition(noeuds, ecart).Placer(racine);
}

}  // namespace morvane::render
