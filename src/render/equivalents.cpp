// Equivalent characters: one pass over a node's specimens decides, for every character,
// whether some value of it splits them exactly as the node's own test does; the pass
// ends as soon as no character can still do so.
#include "render/equivalents.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "commun/erreurs.h"
#include "render/detail/recherche_equivalents.h"
#include "text/nombre.h"

namespace morvane::render {

using dataset::Inconnu;
using dataset::TSpecimen;

// Which thresholds match. The renderers give every specimen its own id (its line) and
// no NaN, and take Gauche and Droite from Specimens, apart. A threshold t is a known
// value of Specimens; it matches when, counting only the specimens with a known value,
// those at most t are exactly Gauche and the others exactly Droite. So: no specimen of
// either side unknown, no other specimen known, and the largest left value below the
// smallest right one. An empty Gauche never matches, since t's own specimen is at most
// t; an empty Droite is refused, as its side would have no range to show.

namespace {

constexpr double plusGrand = std::numeric_limits<double>::max();
constexpr double infini = std::numeric_limits<double>::infinity();

using Recherche = detail::RechercheEquivalents;

// Specimens read between two checks of the characters left: few at first, since most
// characters fail on a node's first specimens, more later to keep the checks cheap.
constexpr std::size_t PremierBloc = 8, DernierBloc = 512;

// The distinct ids of Specimens, numbered 0, 1, … in order of first appearance.
class NumerosIds {
public:
    explicit NumerosIds(const ListeSpecimens& Specimens) {
        std::int64_t premier = 0, dernier = -1;  // an empty range without specimens
        if (!Specimens.empty()) {
            const auto [mini, maxi] =
                std::minmax_element(Specimens.begin(), Specimens.end(),
                                    [](const TSpecimen* a, const TSpecimen* b) { return a->id < b->id; });
            premier = (*mini)->id;
            dernier = (*maxi)->id;
        }
        m_premier = premier;
        // Ids are the file's line numbers, usually a dense range: an array indexed by id
        // then replaces one hash lookup per specimen. Scattered ids fall back to hashing.
        m_dense = dernier - premier < 4 * static_cast<std::int64_t>(Specimens.size()) + 64;
        if (m_dense)
            m_parId.assign(static_cast<std::size_t>(dernier - premier + 1), -1);
        else
            m_parHash.reserve(Specimens.size());
        m_deSpecimen.reserve(Specimens.size());
        for (const TSpecimen* s : Specimens) m_deSpecimen.push_back(Numeroter(s->id));
    }

    // The number of an id, or -1 when no specimen of Specimens has it.
    std::int32_t Trouver(std::int32_t id) const {
        if (m_dense) {
            const std::int64_t i = static_cast<std::int64_t>(id) - m_premier;
            return i < 0 || i >= static_cast<std::int64_t>(m_parId.size()) ? -1 : m_parId[static_cast<std::size_t>(i)];
        }
        const auto trouve = m_parHash.find(id);
        return trouve == m_parHash.end() ? -1 : trouve->second;
    }

    std::size_t nombre() const { return static_cast<std::size_t>(m_nombre); }
    // The number of the id of each specimen of Specimens, in list order.
    const std::vector<std::int32_t>& deSpecimen() const { return m_deSpecimen; }

private:
    std::int32_t Numeroter(std::int32_t id) {
        if (m_dense) {
            std::int32_t& numero = m_parId[static_cast<std::size_t>(static_cast<std::int64_t>(id) - m_premier)];
            if (numero < 0) numero = m_nombre++;
            return numero;
        }
        const auto [it, nouveau] = m_parHash.try_emplace(id, m_nombre);
        if (nouveau) ++m_nombre;
        return it->second;
    }

    bool m_dense = true;
    std::int64_t m_premier = 0;
    std::vector<std::int32_t> m_parId;  // dense: number of id m_premier + i, or -1
    std::unordered_map<std::int32_t, std::int32_t> m_parHash;
    std::int32_t m_nombre = 0;
    std::vector<std::int32_t> m_deSpecimen;
};

}  // namespace

namespace detail {

bool ManqueUneValeur(std::size_t taille, std::size_t nombreCaracteres, std::int32_t idxRef) {
    if (taille >= nombreCaracteres) return false;
    const bool seulIdxRef = taille + 1 == nombreCaracteres && idxRef >= 0 && static_cast<std::size_t>(idxRef) == taille;
    return !seulIdxRef;
}

// idxRef is never in the running: its result is not wanted, and it is the one index a
// value list may lack.
void RechercheEquivalents::Debuter(std::size_t nombreCaracteres, std::int32_t idxRef) {
    m_cumuls.assign(nombreCaracteres, Cumul{infini, -infini, infini, -infini, false});
    m_vivants.clear();
    for (std::size_t k = 0; k < nombreCaracteres; ++k)
        if (idxRef < 0 || static_cast<std::size_t>(idxRef) != k) m_vivants.push_back(static_cast<std::int32_t>(k));
}

template <std::uint8_t classe>
void RechercheEquivalents::Lire(const TSpecimen* s) {
    const double* const v = s->caracteres.data();
    Cumul* const c = m_cumuls.data();
    for (const std::int32_t k : m_vivants) {
        const double x = v[k];
        Cumul& cu = c[k];
        if constexpr (classe == AGauche) {
            if (x == Inconnu) {
                cu.echec = true;
                continue;
            }
            if (x < cu.minG) cu.minG = x;
            if (x > cu.maxG) cu.maxG = x;
        } else if constexpr (classe == ADroite) {
            if (x == Inconnu) {
                cu.echec = true;
                continue;
            }
            if (x < cu.minD) cu.minD = x;
            if (x > cu.maxD) cu.maxD = x;
        } else {
            if (x != Inconnu) cu.echec = true;
        }
    }
}

void RechercheEquivalents::Lire(const TSpecimen* s, std::uint8_t classe) {
    // An id on both sides counts for neither, as a specimen outside them does.
    if (classe == AGauche)
        Lire<AGauche>(s);
    else if (classe == ADroite)
        Lire<ADroite>(s);
    else
        Lire<0>(s);
}

// A character fails for good on an unknown value on a side or a known one elsewhere, or
// once its left values reach its right ones: maxG only grows and minD only shrinks.
bool RechercheEquivalents::Elaguer() {
    const Cumul* const c = m_cumuls.data();
    std::erase_if(m_vivants, [c](std::int32_t k) { return c[k].echec || !(c[k].maxG < c[k].minD); });
    return !m_vivants.empty();
}

void RechercheEquivalents::Resultat(std::vector<CaractereEquivalent>& resultat) const {
    resultat.clear();
    for (const std::int32_t k : m_vivants) {
        const Cumul& cu = m_cumuls[static_cast<std::size_t>(k)];
        // The sides are not empty and every value of theirs was read, so a survivor has at
        // least one value on each side. Clamping the true extremes gives what extremes
        // started at ±plusGrand give.
        resultat.push_back({k, std::min(cu.minG, plusGrand), std::max(cu.maxG, -plusGrand),
                            std::min(cu.minD, plusGrand), std::max(cu.maxD, -plusGrand)});
    }
}

void RechercheEquivalents::ParParts(Part gauche, Part droite, Part autres, std::size_t nombreCaracteres,
                                    std::int32_t idxRef, std::vector<CaractereEquivalent>& resultat) {
    Debuter(nombreCaracteres, idxRef);
    // Only the order within a part counts (of equal extremes, -0 and 0, the first is
    // kept): the parts are read in turns, so that a left value reaching a right one
    // shows early.
    std::size_t g = 0, d = 0, a = 0, bloc = PremierBloc;
    while (g < gauche.size() || d < droite.size() || a < autres.size()) {
        for (const std::size_t fin = std::min(gauche.size(), g + bloc); g < fin; ++g) Lire<AGauche>(gauche[g]);
        for (const std::size_t fin = std::min(droite.size(), d + bloc); d < fin; ++d) Lire<ADroite>(droite[d]);
        for (const std::size_t fin = std::min(autres.size(), a + bloc); a < fin; ++a) Lire<0>(autres[a]);
        if (!Elaguer()) break;
        bloc = std::min(2 * bloc, DernierBloc);
    }
    Elaguer();
    Resultat(resultat);
}

void RechercheEquivalents::ParClasses(const ListeSpecimens& specimens, const std::vector<std::uint8_t>& classe,
                                      std::size_t nombreCaracteres, std::int32_t idxRef,
                                      std::vector<CaractereEquivalent>& resultat) {
    Debuter(nombreCaracteres, idxRef);
    std::size_t i = 0, bloc = PremierBloc;
    while (i < specimens.size()) {
        for (const std::size_t fin = std::min(specimens.size(), i + bloc); i < fin; ++i) Lire(specimens[i], classe[i]);
        if (!Elaguer()) break;
        bloc = std::min(2 * bloc, DernierBloc);
    }
    Elaguer();
    Resultat(resultat);
}

}  // namespace detail

std::string EntreeEquivalent(const std::string& nom, double min, double max, std::string_view separateur) {
    return nom + " dans " + IntervalleEquivalent(min, max, separateur);
}

void AjouterIntervalle(std::string& texte, double min, double max, std::string_view entre,
                       std::string_view separateur) {
    texte += '[';
    texte += text::TexteNombre(min, separateur);
    texte += entre;
    texte += text::TexteNombre(max, separateur);
    texte += ']';
}

std::string IntervalleEquivalent(double min, double max, std::string_view separateur) {
    std::string texte;
    AjouterIntervalle(texte, min, max, ", ", separateur);
    return texte;
}

std::vector<CaractereEquivalent> CaracteresEquivalents(const ListeSpecimens& Specimens, const ListeSpecimens& Gauche,
                                                       const ListeSpecimens& Droite, std::size_t nombreCaracteres,
                                                       std::int32_t idxRef) {
    // Checked up front, so that the passes below read values without bounds checks.
    for (const TSpecimen* s : Specimens)
        if (detail::ManqueUneValeur(s->caracteres.size(), nombreCaracteres, idxRef)) throw ErreurHorsLimites();

    std::vector<CaractereEquivalent> resultat;
    if (Gauche.empty() || Droite.empty()) return resultat;

    // Ids are looked up once per call, never per character or threshold.
    const NumerosIds numeros(Specimens);
    std::vector<std::uint8_t> classe(numeros.nombre(), 0);
    for (const TSpecimen* s : Gauche) {
        const std::int32_t k = numeros.Trouver(s->id);
        if (k < 0) return resultat;  // no partition of Specimens can hold this id
        classe[static_cast<std::size_t>(k)] |= Recherche::AGauche;
    }
    for (const TSpecimen* s : Droite) {
        const std::int32_t k = numeros.Trouver(s->id);
        if (k < 0) return resultat;
        classe[static_cast<std::size_t>(k)] |= Recherche::ADroite;
    }

    std::vector<std::uint8_t> classeSpecimen(Specimens.size());
    for (std::size_t i = 0; i < Specimens.size(); ++i)
        classeSpecimen[i] = classe[static_cast<std::size_t>(numeros.deSpecimen()[i])];
    Recherche recherche;
    recherche.ParClasses(Specimens, classeSpecimen, nombreCaracteres, idxRef, resultat);
    return resultat;
}

void TrouverCaracteresEquivalentsParTexte(const ListeSpecimens& Specimens, const ListeSpecimens& Gauche,
                                          const ListeSpecimens& Droite, const std::vector<std::string>& mesures,
                                          std::int32_t idxRef, std::string& equivalentsGauche,
                                          std::string& equivalentsDroite, const std::string& indent,
                                          std::string_view separateur) {
    // Emptied first, so that an error leaves no stale text behind.
    equivalentsGauche.clear();
    equivalentsDroite.clear();
    const std::vector<CaractereEquivalent> equivalents =
        CaracteresEquivalents(Specimens, Gauche, Droite, mesures.size(), idxRef);
    equivalentsGauche = TexteEquivalents(equivalents, mesures, false, indent, separateur);
    equivalentsDroite = TexteEquivalents(equivalents, mesures, true, indent, separateur);
}

void AjouterPlageTolerante(std::string& texte, double min, double max, double exception, bool droite,
                           std::string_view separateur) {
    constexpr const char* tiret = "\xE2\x80\x93";  // "–", U+2013
    const bool avecException = exception != Inconnu;
    if (droite && avecException) {
        texte += '(';
        texte += text::TexteNombre(exception, separateur);
        texte += tiret;
        texte += ')';
    }
    texte += text::TexteNombre(min, separateur);
    texte += tiret;
    texte += text::TexteNombre(max, separateur);
    if (!droite && avecException) {
        texte += '(';
        texte += tiret;
        texte += text::TexteNombre(exception, separateur);
        texte += ')';
    }
}

void AjouterPlageEquivalent(std::string& texte, const CaractereEquivalent& e, bool droite, bool tolerant,
                            std::string_view separateur) {
    const double min = droite ? e.minDroite : e.minGauche, max = droite ? e.maxDroite : e.maxGauche;
    if (tolerant) {
        texte += ' ';
        AjouterPlageTolerante(texte, min, max, droite ? e.exceptionDroite : e.exceptionGauche, droite, separateur);
    } else {
        texte += " dans ";
        AjouterIntervalle(texte, min, max, ", ", separateur);
    }
}

std::string EntreeEquivalent(const std::string& nom, const CaractereEquivalent& e, bool droite, bool tolerant,
                             std::string_view separateur) {
    std::string texte = nom;
    AjouterPlageEquivalent(texte, e, droite, tolerant, separateur);
    return texte;
}

void AjouterTexteEquivalents(std::string& texte, const std::vector<CaractereEquivalent>& equivalents,
                             const std::vector<std::string>& mesures, bool droite, std::string_view indent,
                             std::string_view separateur, bool tolerant) {
    for (const CaractereEquivalent& e : equivalents) {
        texte += "\r\n";
        texte += indent;
        texte += "-> ";
        texte += mesures[static_cast<std::size_t>(e.caractere)];
        AjouterPlageEquivalent(texte, e, droite, tolerant, separateur);
    }
}

std::string TexteEquivalents(const std::vector<CaractereEquivalent>& equivalents,
                             const std::vector<std::string>& mesures, bool droite, const std::string& indent,
                             std::string_view separateur, bool tolerant) {
    std::string texte;
    AjouterTexteEquivalents(texte, equivalents, mesures, droite, indent, separateur, tolerant);
    return texte;
}

}  // namespace morvane::render
