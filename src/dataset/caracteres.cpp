// CaracteresUtilisables and CalculerMinEcarts.
#include "dataset/caracteres.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/partitioner.h>

#include "commun/erreurs.h"
#include "commun/fils.h"
#include "dataset/cle_ordonnee.h"

static_assert(std::numeric_limits<long double>::digits == 64,
              "the gap rounding needs an extended-precision long double (64-bit significand)");

namespace morvane::dataset {

std::vector<std::int32_t> CaracteresUtilisables(const ListeSpecimens& Specimens, std::size_t nombreNoms) {
    if (Specimens.empty()) throw ErreurHorsLimites();
    const std::size_t dim = Specimens.front()->caracteres.size();
    // Labels compare exactly here (letter case counts), unlike the species list. Per species:
    // the characters it has a known value for, and how many it has none for yet; once none
    // is left, its other specimens' values are not read, only their length.
    struct Drapeaux {
        std::vector<char> connus;
        std::size_t manquants;
    };
    std::unordered_map<std::string_view, Drapeaux> especeSet;
    // Lines come grouped by species: most share the flags of the specimen before.
    std::string_view precedente;
    Drapeaux* courants = nullptr;
    for (const TSpecimen* s : Specimens) {
        if (courants == nullptr || s->espece != precedente) {
            courants = &especeSet.try_emplace(s->espece, Drapeaux{std::vector<char>(dim, 0), dim}).first->second;
            precedente = s->espece;
        }
        Drapeaux& drapeaux = *courants;
        if (s->caracteres.size() < dim) throw ErreurHorsLimites();
        if (drapeaux.manquants == 0) continue;
        for (std::size_t j = 0; j < dim; ++j)
            if (!drapeaux.connus[j] && s->caracteres[j] != Inconnu) {
                drapeaux.connus[j] = 1;
                --drapeaux.manquants;
            }
    }
    std::vector<std::int32_t> resultat;
    // A value past the last name is never usable: nothing could name the test.
    const std::size_t borne = std::min(dim, nombreNoms);
    for (std::size_t j = 0; j < borne; ++j) {
        const bool partout = std::all_of(especeSet.begin(), especeSet.end(),
                                         [j](const auto& e) { return e.second.connus[j] != 0; });
        if (partout) resultat.push_back(static_cast<std::int32_t>(j));
    }
    return resultat;
}

namespace {

double ecartParDefaut(double mediane) {
    // Extended precision decides the rare cases near a half: 89.5575 gives 5.971.
    long double g = static_cast<long double>(mediane) / 15.0L;
    if (g < 0.1L) g = 0.1L;
    const long double millier = std::nearbyint(g * 1000.0L);  // ties to even (default rounding)
    // From a median near 2.7E306 the thousandths leave the double range, the gap does not.
    if (millier > std::numeric_limits<double>::max()) return static_cast<double>(millier / 1000.0L);
    return static_cast<double>(millier) / 1000.0;
}

// The median's two middle values (one when m is odd) by selection alone; reorders v.
double medianeParSelection(std::vector<double>& valeurs) {
    const std::size_t m = valeurs.size(), h = m / 2;
    const auto milieu = valeurs.begin() + static_cast<std::ptrdiff_t>(h);
    std::nth_element(valeurs.begin(), milieu, valeurs.end());
    double mediane = *milieu;
    if (m % 2 == 0) {
        const double avant = *std::max_element(valeurs.begin(), milieu);
        mediane = static_cast<double>((static_cast<long double>(avant) + *milieu) / 2.0L);
    }
    return mediane;
}

// The known values of characters [debut, fin) of the specimens (all at least fin long),
// read a whole row at a time: the table is swept in its order.
struct Colonnes {
    const ListeSpecimens& specimens;
    std::size_t debut, fin;

    // Every `pas`-th specimen only.
    template <class F>
    void PourChaque(F&& f, std::size_t pas = 1) const {
        for (std::size_t i = 0; i < specimens.size(); i += pas) {
            const double* const x = specimens[i]->caracteres.data();
            for (std::size_t j = debut; j < fin; ++j)
                if (x[j] != Inconnu) f(j - debut, x[j]);
        }
    }
};

// The gaps of characters [debut, fin). A median is found without gathering the column:
// a histogram of the keys (4096 buckets over the range of a sample of the rows, and one
// bucket each for the keys below and above it) finds the one or two buckets that hold
// the middle ranks, and only their values are selected. Two sweeps of the table in all.
void ecartsDesColonnes(const Colonnes& c, double* ecarts) {
    constexpr int BitsDesSeaux = 12;
    constexpr std::size_t PasDeLEchantillon = 61;
    const std::size_t k = c.fin - c.debut;
    struct Colonne {
        std::size_t m = 0;
        std::uint64_t kmin = ~std::uint64_t(0), kmax = 0;  // of every value
        std::uint64_t bas = ~std::uint64_t(0), haut = 0;   // of the sample's values
        bool nan = false;
        int decalage = 0;
        std::vector<std::uint32_t> comptes;
        std::size_t seauBas = 0, seauHaut = 0, avantBas = 0;
        std::vector<double> candidats;
        // Never decreasing with the key: the buckets follow the values' order.
        std::size_t seau(std::uint64_t cle) const {
            if (cle < bas) return 0;
            if (cle > haut) return comptes.size() - 1;
            return 1 + static_cast<std::size_t>((cle - bas) >> decalage);
        }
    };
    std::vector<Colonne> col(k);
    c.PourChaque(
        [&](std::size_t j, double x) {
            if (std::isnan(x)) return;
            Colonne& q = col[j];
            const std::uint64_t cle = CleOrdonnee(x);
            q.bas = std::min(q.bas, cle);
            q.haut = std::max(q.haut, cle);
        },
        PasDeLEchantillon);
    for (Colonne& q : col) {
        if (q.bas > q.haut) q.bas = q.haut = 0;  // nothing sampled: every key above the range
        const int bits = std::bit_width(q.haut - q.bas);
        q.decalage = bits > BitsDesSeaux ? bits - BitsDesSeaux : 0;
        q.comptes.assign(static_cast<std::size_t>((q.haut - q.bas) >> q.decalage) + 3, 0);
    }
    c.PourChaque([&](std::size_t j, double x) {
        Colonne& q = col[j];
        ++q.m;
        q.nan |= std::isnan(x);
        const std::uint64_t cle = CleOrdonnee(x);
        q.kmin = std::min(q.kmin, cle);
        q.kmax = std::max(q.kmax, cle);
        ++q.comptes[q.seau(cle)];
    });
    bool candidats = false;
    for (Colonne& q : col) {
        if (q.m == 0 || (!q.nan && q.kmin == q.kmax)) continue;
        candidats = true;
        if (q.nan) {
            // A value NaN orders nothing: the plain selection over the column, as ever.
            q.candidats.reserve(q.m);
            continue;
        }
        // Ranks bas and haut (0-based) of the sorted list: the middle one, or the two middle ones.
        const std::size_t haut = q.m / 2, bas = q.m % 2 == 0 ? haut - 1 : haut;
        std::size_t b = 0, avant = 0;
        while (avant + q.comptes[b] <= bas) avant += q.comptes[b++];
        q.seauBas = b;
        q.avantBas = avant;
        while (avant + q.comptes[b] <= haut) avant += q.comptes[b++];
        q.seauHaut = b;
        q.candidats.reserve(q.comptes[q.seauBas] + (q.seauHaut != q.seauBas ? q.comptes[q.seauHaut] : 0));
    }
    if (candidats)
        c.PourChaque([&](std::size_t j, double x) {
            Colonne& q = col[j];
            if (q.nan) {
                q.candidats.push_back(x);
            } else if (q.kmin != q.kmax) {
                const std::size_t b = q.seau(CleOrdonnee(x));
                if (b == q.seauBas || b == q.seauHaut) q.candidats.push_back(x);
            }
        });
    for (std::size_t j = 0; j < k; ++j) {
        Colonne& q = col[j];
        if (q.m == 0) {
            ecarts[j] = 0.1;
            continue;
        }
        double mediane;
        if (q.nan) {
            mediane = medianeParSelection(q.candidats);
        } else if (q.kmin == q.kmax) {
            mediane = std::bit_cast<double>(q.kmin >> 63 != 0 ? q.kmin & ~(std::uint64_t(1) << 63) : ~q.kmin);
        } else {
            // The bucket of bas, then that of haut: in sorted order the second follows the first.
            std::stable_partition(q.candidats.begin(), q.candidats.end(),
                                  [&](double x) { return q.seau(CleOrdonnee(x)) == q.seauBas; });
            const std::size_t haut = q.m / 2, bas = q.m % 2 == 0 ? haut - 1 : haut;
            const auto milieu = q.candidats.begin() + static_cast<std::ptrdiff_t>(haut - q.avantBas);
            std::nth_element(q.candidats.begin(), milieu, q.candidats.end());
            mediane = *milieu;
            if (bas != haut) {
                const double precedente = *std::max_element(q.candidats.begin(), milieu);
                mediane = static_cast<double>((static_cast<long double>(precedente) + *milieu) / 2.0L);
            }
        }
        ecarts[j] = ecartParDefaut(mediane);
        q = Colonne();
    }
}

}  // namespace

void CalculerMinEcarts(const ListeSpecimens& Specimens, std::vector<double>& minecarts) {
    minecarts = std::vector<double>();
    if (Specimens.empty()) return;
    const std::size_t n = Specimens.front()->caracteres.size();
    // A character that some specimen lacks fails, after the gaps of those before it.
    std::size_t complets = n;
    for (const TSpecimen* s : Specimens) complets = std::min(complets, s->caracteres.size());
    minecarts.resize(complets);
    // The characters shared among the threads in as many runs: each gap depends on its
    // own values only.
    const std::size_t fils = commun::FilsDeCalcul();
    const std::size_t parFil = (complets + fils - 1) / std::max<std::size_t>(fils, 1);
    if (complets > 0)
        oneapi::tbb::parallel_for(
            oneapi::tbb::blocked_range<std::size_t>(0, complets, std::max<std::size_t>(parFil, 1)),
            [&](const oneapi::tbb::blocked_range<std::size_t>& r) {
                ecartsDesColonnes(Colonnes{Specimens, r.begin(), r.end()}, minecarts.data() + r.begin());
            },
            oneapi::tbb::simple_partitioner());
    if (complets < n) throw ErreurHorsLimites();
}

}  // namespace morvane::dataset
