// Equivalent characters: one pass over a node's specimens decides, for every character,
// whether some value of it splits them exactly as the node's own test does.
#include "render/equivalents.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "commun/erreurs.h"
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

// Where an id stands with respect to the two reference sides (a bit per side).
enum Classe : std::uint8_t { Aucune = 0, AGauche = 1, ADroite = 2 };

// The outcome for one character, bounds as a literal partition at the first matching
// threshold writes them (extremes starting at ±the largest finite double).
struct Bornes {
    bool qualifie = false;
    double minG = 0, maxG = 0, minD = 0, maxD = 0;
};

// True when some index below nombreCaracteres, other than idxRef, is missing from a value
// list of this length: for each such index, the value of every specimen is read before
// any threshold can match, so a missing one always raises the error.
bool ManqueUneValeur(std::size_t taille, std::size_t nombreCaracteres, std::int32_t idxRef) {
    if (taille >= nombreCaracteres) return false;
    const bool seulIdxRef = taille + 1 == nombreCaracteres && idxRef >= 0 && static_cast<std::size_t>(idxRef) == taille;
    return !seulIdxRef;
}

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

// Row by row, every character at once: each specimen's value list is read once and
// contiguously instead of once per character, which spares a cache miss per specimen
// and character on large tables.
void Chercher(const ListeSpecimens& Specimens, const std::vector<std::uint8_t>& classeSpecimen,
              std::size_t nombreCaracteres, std::vector<Bornes>& bornes) {
    struct Cumul {
        double minG = infini, maxG = -infini;  // left specimens' values, true extremes
        double minD = infini, maxD = -infini;  // right specimens' values, true extremes
        bool echec = false;
    };
    std::vector<Cumul> cumuls(nombreCaracteres);
    Cumul* const c = cumuls.data();

    for (std::size_t i = 0; i < Specimens.size(); ++i) {
        const dataset::Valeurs valeurs = Specimens[i]->caracteres;
        // Shorter than nombreCaracteres only by idxRef's value, which nobody reads.
        const std::size_t fin = std::min(valeurs.size(), nombreCaracteres);
        const double* const v = valeurs.data();
        switch (classeSpecimen[i]) {
            case AGauche:
                for (std::size_t k = 0; k < fin; ++k) {
                    const double x = v[k];
                    if (x == Inconnu) {
                        c[k].echec = true;
                        continue;
                    }
                    if (x < c[k].minG) c[k].minG = x;
                    if (x > c[k].maxG) c[k].maxG = x;
                }
                break;
            case ADroite:
                for (std::size_t k = 0; k < fin; ++k) {
                    const double x = v[k];
                    if (x == Inconnu) {
                        c[k].echec = true;
                        continue;
                    }
                    if (x < c[k].minD) c[k].minD = x;
                    if (x > c[k].maxD) c[k].maxD = x;
                }
                break;
            default:
                for (std::size_t k = 0; k < fin; ++k)
                    if (v[k] != Inconnu) c[k].echec = true;
                break;
        }
    }

    for (std::size_t k = 0; k < nombreCaracteres; ++k) {
        const Cumul& cu = c[k];
        // Gauche and Droite are not empty and all their ids are here, so a success has
        // at least one left value and one right value.
        if (cu.echec || !(cu.maxG < cu.minD)) continue;
        // Clamping the true extremes gives what extremes started at ±plusGrand give.
        bornes[k] = {true, std::min(cu.minG, plusGrand), std::max(cu.maxG, -plusGrand), std::min(cu.minD, plusGrand),
                     std::max(cu.maxD, -plusGrand)};
    }
}

}  // namespace

std::string EntreeEquivalent(const std::string& nom, double min, double max, std::string_view separateur) {
    return nom + " dans " + IntervalleEquivalent(min, max, separateur);
}

std::string IntervalleEquivalent(double min, double max, std::string_view separateur) {
    return "[" + text::TexteNombre(min, separateur) + ", " + text::TexteNombre(max, separateur) + "]";
}

std::vector<CaractereEquivalent> CaracteresEquivalents(const ListeSpecimens& Specimens, const ListeSpecimens& Gauche,
                                                       const ListeSpecimens& Droite, std::size_t nombreCaracteres,
                                                       std::int32_t idxRef) {
    // Checked up front, so that the passes below read values without bounds checks.
    for (const TSpecimen* s : Specimens)
        if (ManqueUneValeur(s->caracteres.size(), nombreCaracteres, idxRef)) throw ErreurHorsLimites();

    std::vector<CaractereEquivalent> resultat;
    if (Gauche.empty() || Droite.empty()) return resultat;

    // Ids are looked up once per call, never per character or threshold.
    const NumerosIds numeros(Specimens);
    std::vector<std::uint8_t> classe(numeros.nombre(), Aucune);
    for (const TSpecimen* s : Gauche) {
        const std::int32_t k = numeros.Trouver(s->id);
        if (k < 0) return resultat;  // no partition of Specimens can hold this id
        classe[static_cast<std::size_t>(k)] |= AGauche;
    }
    for (const TSpecimen* s : Droite) {
        const std::int32_t k = numeros.Trouver(s->id);
        if (k < 0) return resultat;
        classe[static_cast<std::size_t>(k)] |= ADroite;
    }

    std::vector<Bornes> bornes(nombreCaracteres);
    std::vector<std::uint8_t> classeSpecimen(Specimens.size());
    for (std::size_t i = 0; i < Specimens.size(); ++i)
        classeSpecimen[i] = classe[static_cast<std::size_t>(numeros.deSpecimen()[i])];
    Chercher(Specimens, classeSpecimen, nombreCaracteres, bornes);

    for (std::size_t k = 0; k < nombreCaracteres; ++k) {
        if ((idxRef >= 0 && static_cast<std::size_t>(idxRef) == k) || !bornes[k].qualifie) continue;
        resultat.push_back({static_cast<std::int32_t>(k), bornes[k].minG, bornes[k].maxG, bornes[k].minD,
                            bornes[k].maxD});
    }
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

std::string TexteEquivalents(const std::vector<CaractereEquivalent>& equivalents,
                             const std::vector<std::string>& mesures, bool droite, const std::string& indent,
                             std::string_view separateur) {
    std::string texte;
    for (const CaractereEquivalent& e : equivalents) {
        texte += "\r\n";
        texte += indent;
        texte += "-> ";
        texte += droite ? EntreeEquivalent(mesures[static_cast<std::size_t>(e.caractere)], e.minDroite, e.maxDroite,
                                           separateur)
                        : EntreeEquivalent(mesures[static_cast<std::size_t>(e.caractere)], e.minGauche, e.maxGauche,
                                           separateur);
    }
    return texte;
}

}  // namespace morvane::render
