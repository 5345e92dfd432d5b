// The sweep of one character moves its specimens from Droite to Gauche in ascending order
// of value, and keeps the admissible cuts that can be the first best.
#include "tree/detail/balayage.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "tree/detail/tampons.h"

namespace morvane::tree::detail {

template <class Critere>
Balayage<Critere>::Balayage(const ContexteBalayage<Critere>& contexte)
    : m_contexte(contexte),
      m_critere(contexte.tables),
      // The build's count of specimens bounds the entries that a cache can take.
      m_tailleCache(std::bit_ceil(std::clamp<std::size_t>(contexte.specimens.size(), 16, std::size_t{1} << 16))) {}

// Either half of a sweep starts here, for one character at a node.
template <class Critere>
void Balayage<Critere>::Commencer(const Noeud& noeud, std::int32_t idx, const OrdreDuCaractere& trie) {
    m_contexte.execution.VerifierArret();
    m_positionsPretes = false;
    m_admissibilite = Admissibilite(m_contexte.admissibilite, *trie.admis, m_contexte.specimens, noeud.liste,
                                    static_cast<std::size_t>(idx), trie.entrees.size());
    m_mesures.clear();
}

// A sweep makes two passes. The first moves the counts alone. Among the admissible cuts
// that can beat the best of the earlier characters, it keeps those that can reach the worst
// score that some cut of this character is sure of; the others score below one of its
// cuts, so none of them is the first best. The second pass scores the kept cuts exactly, in
// order, as one pass would. It takes the impurity of a side whose species have one count
// from its cache, and sweeps again for another side, with the positions that the walk
// order needs, up to that cut.
template <class Critere>
double Balayage<Critere>::PremierTour(const Noeud& noeud, std::int32_t idx, OrdreDuCaractere trie,
                                      double meilleurScore) {
    Commencer(noeud, idx, trie);
    m_candidats.clear();
    const OrdreEmballe& ordre = trie.entrees;
    const std::size_t m = ordre.size();
    if (m < 2 || !(ordre[0].rang < ordre[m - 1].rang)) return Critere::Depart;  // One value never makes a cut.
    if (m_admissibilite.AucuneCoupe(ordre[0].rang, ordre[m - 1].rang)) return Critere::Depart;
    if (m == noeud.liste.size()) {
        m_comptesDroite.assign(noeud.comptes.begin(), noeud.comptes.end());
    } else if (!noeud.manquants.empty()) {
        const std::int32_t* const manquants = noeud.manquants.data() + trie.colonne * noeud.k;
        m_comptesDroite.resize(noeud.k);
        for (std::size_t l = 0; l < noeud.k; ++l) m_comptesDroite[l] = noeud.comptes[l] - manquants[l];
    } else {
        m_comptesDroite.assign(noeud.k, 0);
        std::int32_t* const comptesDroite = m_comptesDroite.data();
        const std::byte* const entrees = ordre.debut;
        const unsigned bits = ordre.emballage.bitsPosition;
        SelonLargeur(ordre.emballage.largeur, [&](auto w) {
            using F = Format<w>;
            noeud.AvecEspeces([=](const auto* lp) {
                for (std::size_t k = 0; k < m; ++k) {
                    const auto p = static_cast<std::size_t>(F::Lire(entrees, k, bits).position);
                    ++comptesDroite[static_cast<std::size_t>(lp[p])];
                }
            });
        });
    }
    DebuterBalayage(noeud);
    const bool parRangs = m_admissibilite.ParRangsSeuls();
    const bool regrouper = m_admissibilite.Regrouper();
    const double assure = SelonLargeur(ordre.emballage.largeur, [&](auto w) {
        return noeud.AvecEspeces([&](const auto* lp) {
            if (parRangs) return PremierePasseParRangs<w>(noeud, ordre, meilleurScore, lp);
            return regrouper ? PremierePasse<w, true>(noeud, ordre, meilleurScore, lp)
                             : PremierePasse<w, false>(noeud, ordre, meilleurScore, lp);
        });
    });
    // The cuts kept before the character's final sure score could only lose to it.
    std::erase_if(m_candidats, [&](const Candidat& c) { return Critere::EstMeilleur(assure, c.optimiste); });
    return assure;
}

template <class Critere>
void Balayage<Critere>::SecondTour(const Noeud& noeud, std::int32_t idx, OrdreDuCaractere trie, double borne,
                                   double& meilleurScore, SplitCandidate& meilleur) {
    std::erase_if(m_candidats, [&](const Candidat& c) {
        return Critere::EstMeilleur(borne, c.optimiste) || !Critere::PeutGagner(c.optimiste, meilleurScore);
    });
    if (m_candidats.empty()) return;
    Commencer(noeud, idx, trie);
    const OrdreEmballe& ordre = trie.entrees;
    const std::size_t m = ordre.size();
    DebuterBalayage(noeud);  // The criterion may have served another node since the first half.
    Copier(noeud, ordre);

    // The pass reads the first cuts whose order matters from m_mesures, each in one pass;
    // past those, one sweep with the positions serves the others.
    constexpr int lecturesMax = 2;
    int lectures = 0;
    for (const Candidat& c : m_candidats) {
        if (!Critere::PeutGagner(c.optimiste, meilleurScore)) continue;
        const std::size_t g = c.fin, d = m - c.fin;
        double impureteG, impureteD;
        if (c.gauche.commun && c.droite.commun) {
            impureteG = UneSerie(c.gauche, g);
            impureteD = UneSerie(c.droite, d);
        } else if (!m_positionsPretes && lectures < lecturesMax) {
            ++lectures;
            ImpuretesParLecture(noeud, c, impureteG, impureteD);
        } else {
            AvancerJusqua(noeud, c.fin);
            impureteG = ImpureteCote(noeud, Cote::Gauche, g);
            impureteD = ImpureteCote(noeud, Cote::Droite, d);
        }
        const double score = m_critere.Score(impureteG, impureteD, g, d);
        if (!Critere::EstMeilleur(score, meilleurScore)) continue;
        meilleurScore = score;
        meilleur.IndexCaractere = idx;
        meilleur.rang = m_mesures[c.debut].rang;
        meilleur.debutDuGroupe = static_cast<std::int32_t>(c.debut);
        if (Critere::Imbattable(meilleurScore, noeud.liste.size())) break;
    }
}

template <class Critere>
void Balayage<Critere>::Garder(Reprise& reprise) {
    reprise.candidats.swap(m_candidats);
    reprise.comptesDroite.swap(m_comptesDroite);
}

template <class Critere>
void Balayage<Critere>::Reprendre(Reprise& reprise) {
    m_candidats.swap(reprise.candidats);
    m_comptesDroite.swap(reprise.comptesDroite);
}

// The first pass reads the order's packed entries themselves, because most sweeps keep no
// cut and those need no other copy of their order. It returns the score that some
// admissible cut of the character is sure of.
template <class Critere>
template <unsigned W, bool Regrouper, class L>
double Balayage<Critere>::PremierePasse(const Noeud& noeud, const OrdreEmballe& ordre, double meilleurScore,
                                        const L* const lp) {
    using F = Format<W>;
    // The pass reads through locals, because the stores below could otherwise alias what
    // the members point to.
    const std::byte* const entrees = ordre.debut;
    const std::size_t m = ordre.size();
    const unsigned bits = ordre.emballage.bitsPosition;
    m_candidats.clear();
    double assure = Critere::Depart;  // Some admissible cut of the character scores at least this.
    m_critere.Viser(meilleurScore, assure, noeud.k);
    // The pass looks for a stop request every so many specimens moved, because a sweep over
    // a million specimens takes tens of milliseconds.
    constexpr std::size_t entreDeuxArrets = 1 << 14;
    std::size_t prochainArret = entreDeuxArrets;
    typename Critere::Deplaceur deplaceur(m_critere);
    EspecesDesDeuxCotes especes;  // The pass counts them only where they matter.
    // The pass reads every entry but the last as a word (m >= 2 holds).
    EntreeDOrdre x = F::Entree(F::Mot(entrees, 0), bits), dernier;
    for (std::size_t i = 0; i < m;) {
        const std::size_t debutGroupe = i;
        // Equal values give the same cut, which never replaces an equal best, so a group
        // makes one candidate.
        do {
            dernier = x;
            const auto l = static_cast<std::size_t>(lp[static_cast<std::size_t>(x.position)]);
            const auto [g, d] = deplaceur.Deplacer(l);
            if constexpr (Regrouper) especes.Deplacer(g, d);
            if (++i == m) break;
            x = F::Entree(i + 1 < m ? F::Mot(entrees, i) : F::MotExact(entrees, i), bits);
        } while (x.rang == dernier.rang);
        if (i >= prochainArret) {
            m_contexte.execution.VerifierArret();
            prochainArret = i + entreDeuxArrets;
        }
        if (i == m) break;  // The largest value leaves Droite empty.
        // The criterion's test without division runs inside the admissibility step, before
        // the gap test, which spares most cuts the bound. The pass writes the sums back for
        // the bound only, because most ends of groups go no further.
        const std::size_t g = i, d = m - i;
        if (!m_admissibilite.Admet<Regrouper>(dernier, x, especes,
                                              [&] { return !m_critere.SansEspoir(deplaceur, g, d); }))
            continue;
        deplaceur.Ecrire();
        Retenir(g, d, meilleurScore, assure, noeud.k, [&] { return debutGroupe; });
    }
    deplaceur.Ecrire();
    return assure;
}

// This first pass serves a sweep whose ranks lie close together, without grouping. The
// admissibility step compares each entry with the first rank that clears the gap above the
// entry before it, and reads that rank from the full table in order. That comparison alone
// finds the admissible cuts, and it rarely holds. The ends of groups, about every other
// entry in a large node and as good as random, then no longer cost a branch each, nor the
// cheaper filters that most of them passed.
template <class Critere>
template <unsigned W, class L>
double Balayage<Critere>::PremierePasseParRangs(const Noeud& noeud, const OrdreEmballe& ordre, double meilleurScore,
                                                const L* const lp) {
    m_candidats.clear();
    double assure = Critere::Depart;
    m_critere.Viser(meilleurScore, assure, noeud.k);
    // A large node reaches a cut at a few of its entries only. The pass then moves its
    // counts alone and works the sums out again from them at each cut, in O(species). The
    // species so read must stay fewer than the entries, so that the pass stays linear; past
    // that, as for a small node whose cuts are many, the sums move with every specimen.
    const std::size_t m = ordre.size();
    m_admissibilite.TrouverCoupes<W>(ordre, m_coupes, [&] { m_contexte.execution.VerifierArret(); });
    if (m_contexte.reglages.Differer(m) && m_coupes.size() <= m / std::max<std::size_t>(noeud.k, 1))
        DesDeuxBouts<W, true>(noeud, ordre, meilleurScore, lp, assure);
    else
        DesDeuxBouts<W, false>(noeud, ordre, meilleurScore, lp, assure);
    return assure;
}

// This first pass goes over the cuts of m_coupes. It moves the counts from each end of the
// order up to the widest stretch without a cut, which it never reads, since a cut's counts
// and sums are the same from either end. The pass keeps the cuts in ascending order, so
// they are those of one sweep from the bottom, and so is the sure score: a cut is passed
// over only for a bound that the final one passes over too. With `Differe` the pass moves
// the counts alone and works the sums out again at each cut; otherwise the sums move with
// every specimen.
template <class Critere>
template <unsigned W, bool Differe, class L>
void Balayage<Critere>::DesDeuxBouts(const Noeud& noeud, const OrdreEmballe& ordre, double meilleurScore,
                                     const L* const lp, double& assure) {
    using F = Format<W>;
    const std::byte* const entrees = ordre.debut;
    const std::size_t m = ordre.size();
    const unsigned bits = ordre.emballage.bitsPosition;
    const std::uint64_t masque = (std::uint64_t{1} << bits) - 1;
    // The stretch left alone lies between the cuts t - 1 and t, where the ends of the order
    // stand for cuts -1 and K.
    const std::size_t K = m_coupes.size();
    const auto borne = [&](std::size_t t) { return t == 0 ? 0 : t > K ? m : m_coupes[t - 1]; };
    std::size_t saut = 0;
    for (std::size_t t = 1; t <= K + 1; ++t)
        if (borne(t) - borne(t - 1) > borne(saut + 1) - borne(saut)) saut = t - 1;
    const auto espece = [&](std::size_t i) {
        return static_cast<std::size_t>(lp[(i + 1 < m ? F::Mot(entrees, i) : F::MotExact(entrees, i)) & masque]);
    };
    // The pass looks for a stop request every so many specimens moved.
    constexpr std::size_t entreDeuxArrets = 1 << 14;
    std::size_t avance = 0;
    const auto compter = [&] {
        if (++avance == entreDeuxArrets) {
            m_contexte.execution.VerifierArret();
            avance = 0;
        }
    };
    // The movers live in this function only. Passed elsewhere, out of line, they would live
    // in memory and store their sums at every entry.
    using Deplaceur = std::conditional_t<Differe, typename Critere::DeplaceurDiffere, typename Critere::Deplaceur>;
    const auto aJour = [&](Deplaceur& d) {
        if constexpr (Differe)
            m_critere.Recompter();
        else
            d.Ecrire();
    };
    // The pass first moves up from the bottom, with entries [0, i) on Gauche.
    std::size_t i = 0;
    {
        Deplaceur bas(m_critere);
        for (std::size_t t = 0; t < saut; ++t) {
            for (const std::size_t c = m_coupes[t]; i < c; ++i) {
                bas.Deplacer(espece(i));
                compter();
            }
            aJour(bas);
            Envisager<W>(ordre, i, meilleurScore, assure, noeud.k);
        }
    }
    if (saut == K) return;
    // It then puts every entry on Gauche and moves down from the top, sending entries
    // [i, m) back to Droite.
    const std::size_t enHaut = m_candidats.size();
    typename Critere::DeplaceurDiffere{m_critere}.ToutAGauche();
    m_critere.Recompter();
    {
        Deplaceur haut(m_critere);
        i = m;
        for (std::size_t t = K; t > saut; --t) {
            for (const std::size_t c = m_coupes[t - 1]; i > c;) {
                haut.Rendre(espece(--i));
                compter();
            }
            aJour(haut);
            Envisager<W>(ordre, i, meilleurScore, assure, noeud.k);
        }
    }
    std::reverse(m_candidats.begin() + static_cast<std::ptrdiff_t>(enHaut), m_candidats.end());
}

// The cut before entry i of the order has a rank that reaches the gap's target above the
// entry before it. Envisager keeps it when it clears the gap and its bound may win.
template <class Critere>
template <unsigned W>
void Balayage<Critere>::Envisager(const OrdreEmballe& ordre, std::size_t i, double meilleurScore, double& assure,
                                  std::size_t k) {
    using F = Format<W>;
    const unsigned bits = ordre.emballage.bitsPosition;
    const EntreeDOrdre x = F::Lire(ordre.debut, i, bits), dernier = F::Lire(ordre.debut, i - 1, bits);
    if (!m_admissibilite.ConfirmerAuxExtremes(dernier, x)) return;
    const std::size_t g = i, d = ordre.size() - i;
    if (m_critere.SansEspoir(g, d)) return;
    // The pass reads the group's first entry back only for a cut that it keeps, because a
    // group is a few entries.
    Retenir(g, d, meilleurScore, assure, k, [&] {
        std::size_t debutGroupe = i - 1;
        while (debutGroupe > 0 && F::Lire(ordre.debut, debutGroupe - 1, bits).rang == dernier.rang) --debutGroupe;
        return debutGroupe;
    });
}

// Copier lays the order out as the second pass reads it, with each specimen's local
// species at hand.
template <class Critere>
void Balayage<Critere>::Copier(const Noeud& noeud, const OrdreEmballe& ordre) {
    Vider(m_mesures, ordre.size());
    m_mesures.resize(ordre.size());
    const std::byte* const entrees = ordre.debut;
    const std::size_t n = ordre.size();
    const unsigned bits = ordre.emballage.bitsPosition;
    Mesure* const mesures = m_mesures.data();
    SelonLargeur(ordre.emballage.largeur, [&](auto w) {
        using F = Format<w>;
        noeud.AvecEspeces([=](const auto* lp) {
            for (std::size_t k = 0; k < n; ++k) {
                const EntreeDOrdre x = F::Lire(entrees, k, bits);
                mesures[k] = {x.rang, x.position, static_cast<std::int32_t>(lp[static_cast<std::size_t>(x.position)])};
            }
        });
    });
}

// DebuterBalayage puts every known specimen on Droite and leaves Gauche empty, from
// Droite's counts, which the sweep took at its start and keeps.
template <class Critere>
void Balayage<Critere>::DebuterBalayage(const Noeud& noeud) {
    m_critere.Preparer(noeud.constantes, m_comptesDroite);
}

// PreparerPositions starts the second pass's sweep: it sets the counts again, and lays out
// per species Droite's positions in list order, so that the sweep knows Droite's first
// position as specimens leave.
template <class Critere>
void Balayage<Critere>::PreparerPositions(const Noeud& noeud) {
    DebuterBalayage(noeud);
    const std::size_t k = noeud.k, n = noeud.liste.size();
    m_premierG.assign(k, std::numeric_limits<std::int32_t>::max());
    m_debut.resize(k + 1);
    m_debut[0] = 0;
    for (std::size_t l = 0; l < k; ++l) m_debut[l + 1] = m_debut[l] + m_comptesDroite[l];
    m_curseur.assign(k, 0);
    Vider(m_positions, m_mesures.size());
    m_positions.resize(m_mesures.size());
    // The step marks the known positions from the sorted list, because reading the values in
    // node order would cost a cache miss per specimen on large tables.
    Vider(m_retire, n);
    m_retire.assign(n, 0);
    for (const Mesure& x : m_mesures) m_retire[static_cast<std::size_t>(x.p)] = 2;
    for (std::size_t p = 0; p < n; ++p) {
        if (m_retire[p] != 2) continue;
        m_retire[p] = 0;
        const std::size_t l = noeud.Espece(p);
        m_positions[static_cast<std::size_t>(m_debut[l] + m_curseur[l]++)] = static_cast<std::int32_t>(p);
    }
    std::fill(m_curseur.begin(), m_curseur.end(), 0);
    m_avance = 0;
    m_positionsPretes = true;
}

// AvancerJusqua moves the specimens of m_mesures[m_avance, fin) from Droite to Gauche. It
// updates every running quantity in O(1), amortised for Droite's first position.
template <class Critere>
void Balayage<Critere>::AvancerJusqua(const Noeud& noeud, std::size_t fin) {
    if (!m_positionsPretes) PreparerPositions(noeud);
    for (; m_avance < fin; ++m_avance) {
        const std::int32_t p = m_mesures[m_avance].p;
        const auto pos = static_cast<std::size_t>(p);
        const auto l = static_cast<std::size_t>(m_mesures[m_avance].l);
        m_critere.Deplacer(l);
        m_premierG[l] = std::min(m_premierG[l], p);
        m_retire[pos] = 1;
        const std::int32_t total = m_debut[l + 1] - m_debut[l];
        while (m_curseur[l] < total &&
               m_retire[static_cast<std::size_t>(m_positions[static_cast<std::size_t>(m_debut[l] + m_curseur[l])])])
            ++m_curseur[l];
    }
}

// ImpuretesParLecture gives both sides' impurities at a cut. It reads their species' counts
// and first positions from m_mesures, of which Gauche is m_mesures[0, fin).
template <class Critere>
void Balayage<Critere>::ImpuretesParLecture(const Noeud& noeud, const Candidat& c, double& impureteG,
                                            double& impureteD) {
    const std::size_t k = noeud.k;
    m_lecturePremier.assign(2 * k, std::numeric_limits<std::int32_t>::max());
    m_lectureCompte.assign(2 * k, 0);
    for (std::size_t r = 0; r < m_mesures.size(); ++r) {
        const std::int32_t p = m_mesures[r].p;
        const std::size_t i = static_cast<std::size_t>(m_mesures[r].l) * 2 + (r >= c.fin);
        m_lecturePremier[i] = std::min(m_lecturePremier[i], p);
        ++m_lectureCompte[i];
    }
    const auto cote = [&](std::size_t droite, Cote1 c1, std::size_t taille) {
        if (c1.commun) return UneSerie(c1, taille);
        m_cles.clear();
        for (std::size_t l = 0; l < k; ++l)
            if (m_lectureCompte[2 * l + droite] > 0) m_cles.push_back(Cle(m_lecturePremier[2 * l + droite], l));
        return ImpureteDesCles(noeud, taille, [&](std::size_t l) { return m_lectureCompte[2 * l + droite]; });
    };
    impureteG = cote(0, c.gauche, c.fin);
    impureteD = cote(1, c.droite, m_mesures.size() - c.fin);
}

// UneSerie gives the impurity of a side whose `especes` species all have the count `commun`.
template <class Critere>
double Balayage<Critere>::UneSerie(Cote1 cote, std::size_t taille) {
    const std::uint64_t cle = static_cast<std::uint64_t>(cote.commun) << 32 | cote.especes;  // Both lie below 2^31.
    constexpr std::size_t tailleDeDepart = 1024;
    if (m_uneSerie.empty()) m_uneSerie.resize(std::min(tailleDeDepart, m_tailleCache));  // A search may never need it.
    // Consecutive species counts of one count go to consecutive slots, because sweeps walk
    // them so.
    const auto place = [](std::uint64_t k) { return (k & 0xFFFFFFFFu) + (k >> 32) * 0x9E3779B1u; };
    const std::uint64_t h = place(cle);
    Cache* c = &m_uneSerie[h & (m_uneSerie.size() - 1)];
    if (c->cle != cle) {
        if (++m_manques > m_uneSerie.size() && m_uneSerie.size() < m_tailleCache) {
            std::vector<Cache> plus(2 * m_uneSerie.size());
            for (const Cache& x : m_uneSerie) {
                if (x.cle != 0) plus[place(x.cle) & (plus.size() - 1)] = x;
            }
            m_uneSerie.swap(plus);
            m_manques = 0;
            c = &m_uneSerie[h & (m_uneSerie.size() - 1)];
        }
        const Serie une{cote.commun, cote.especes};
        *c = {cle, Critere::Impurete(std::span<const Serie>(&une, 1), taille)};
    }
    return c->impurete;
}

// ImpureteCote gives the impurity of one side, its terms in the walk order of a map filled
// in the side's own list order (a sublist of the node's). When every species of the side
// has the same count, the order changes no term and one run serves. Otherwise the step
// orders the side's species by their first position, lays them out as the map lays them
// out, and takes their counts run by run.
template <class Critere>
double Balayage<Critere>::ImpureteCote(const Noeud& noeud, Cote cote, std::size_t taille) {
    const ComptesDesCotes& comptes = m_critere.Comptes();
    if (const std::int32_t commun = comptes.CompteCommun(cote, taille))
        return UneSerie({commun, comptes.Especes(cote)}, taille);
    m_cles.clear();
    for (std::size_t l = 0; l < noeud.k; ++l) {
        if (comptes.Compte(cote, l) <= 0) continue;
        const std::int32_t premier =
            cote == Cote::Gauche ? m_premierG[l] : m_positions[static_cast<std::size_t>(m_debut[l] + m_curseur[l])];
        m_cles.push_back(Cle(premier, l));
    }
    return ImpureteDesCles(noeud, taille, [&](std::size_t l) { return comptes.Compte(cote, l); });
}

// ImpureteDesCles gives the impurity of a side from its species keyed by Cle, whatever
// their order, and from their counts. It lays the species out as the map lays them out and
// takes their counts run by run.
template <class Critere>
template <class Compte>
double Balayage<Critere>::ImpureteDesCles(const Noeud& noeud, std::size_t taille, Compte&& compte) {
    m_ordre.clear();
    if (m_cles.size() <= 2) {
        // Two terms added to 0 give the same sum in either order, so no walk order is needed.
        for (const std::uint64_t c : m_cles) m_ordre.push_back(static_cast<std::int32_t>(c & 0xFFFFFFFFu));
    } else {
        std::sort(m_cles.begin(), m_cles.end());
        m_apparition.clear();
        for (const std::uint64_t c : m_cles) m_apparition.push_back(static_cast<std::int32_t>(c & 0xFFFFFFFFu));
        m_parcours.Calculer(m_apparition, noeud.hashLocal, m_ordre);
    }
    m_series.clear();
    for (const std::int32_t l : m_ordre) {
        const std::int32_t c = compte(static_cast<std::size_t>(l));
        if (!m_series.empty() && m_series.back().compte == c)
            ++m_series.back().especes;
        else
            m_series.push_back({c, 1});
    }
    return Critere::Impurete(std::span<const Serie>(m_series), taille);
}

template class Balayage<CritereGini>;
template class Balayage<CritereRatioDeGain>;

}  // namespace morvane::tree::detail
