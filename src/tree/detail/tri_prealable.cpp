// The presort sorts every character's known values by their keys, and each test splits a
// node's orders in place.
#include "tree/detail/tri_prealable.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "dataset/cle_ordonnee.h"
#include "tree/detail/echelle_decimale.h"
#include "tree/detail/tri_par_cles.h"

namespace morvane::tree::detail {

using dataset::Inconnu;

TriPrealable::TriPrealable(const EspecesInternees& especes, const Regles& regles, const ReglagesRecherche& reglages,
                           Execution& execution)
    : m_especes(especes),
      m_regles(regles),
      m_reglages(reglages),
      m_execution(execution),
      m_droites(execution),
      m_place(especes.specimens.size()) {}

TriPrealable::~TriPrealable() = default;

Tris TriPrealable::TrierRacine(const Liste& racine) {
    const dataset::ListeSpecimens& specimens = m_especes.specimens;
    for (std::size_t p = 0; p < racine.size(); ++p)
        m_place[static_cast<std::size_t>(racine[p])] = static_cast<std::int32_t>(p);
    std::size_t tailleMax = 0;
    for (const dataset::TSpecimen* s : specimens) tailleMax = std::max(tailleMax, s->caracteres.size());
    // The presort takes every character that a search may read: those of the fixed list, or
    // all those below the count of names.
    m_colonne.assign(tailleMax, -1);
    std::vector<std::size_t> caracteres;
    const auto retenir = [&](std::size_t j) {
        if (j >= tailleMax || m_colonne[j] >= 0) return;
        m_colonne[j] = static_cast<std::int32_t>(caracteres.size());
        caracteres.push_back(j);
    };
    if (const auto* fixes = std::get_if<CaracteresFixes>(&m_regles.caracteres)) {
        for (const std::int32_t j : fixes->liste)
            if (j >= 0) retenir(static_cast<std::size_t>(j));
    } else {
        const std::size_t nombreNoms = std::get<CaracteresUtilisablesDuNoeud>(m_regles.caracteres).nombreNoms;
        for (std::size_t j = 0; j < std::min(tailleMax, nombreNoms); ++j) retenir(j);
    }
    m_ordres.clear();
    m_ordres.resize(caracteres.size());
    m_liberations.clear();
    m_liberations.resize(caracteres.size());
    m_admis.assign(caracteres.size(), {});
    std::vector<OrdreEmballe> ordres(caracteres.size());
    // The presort notes which orders each specimen is missing from as it reads the values,
    // so that a node counts the species of a character's known values from its few unknown
    // ones.
    constexpr std::size_t bitsDeManque = 64;
    const bool noterManques = caracteres.size() <= bitsDeManque;
    m_sansValeur.assign(noterManques ? specimens.size() : 0, 0);
    // The presort sorts one character at a time and cuts its specimens into stretches that
    // the threads share. The sort's working room, twice the character's keys, is then taken
    // once rather than once per thread, at the moment when it is the build's peak.
    const bool partager = m_reglages.Partager(specimens.size(), m_execution.Fils());
    const std::size_t parties = partager ? m_execution.Fils() : 1;
    const auto pourChaque = [&](std::size_t n, auto&& f) { m_execution.PourChaque(n, partager, f); };
    const auto debutDe = [&](std::size_t p) { return racine.size() * p / parties; };
    // The sort orders the specimens by their values' keys, which it holds at hand rather
    // than reads through the specimens. Equal values (0 and -0 too) may come in any order,
    // because a sweep moves them all at once. A key takes twelve bytes rather than sixteen.
#pragma pack(push, 4)
    struct Cle {
        std::uint64_t cle;
        std::int32_t position;  // It is the specimen's position in the root's list.
    };
#pragma pack(pop)
    static_assert(sizeof(Cle) == 12);
    std::vector<Cle> tampon;
    std::vector<std::size_t> avant(parties + 1);  // It counts what the stretches before each hold.
    const auto cumuler = [&] {
        for (std::size_t p = 0; p < parties; ++p) avant[p + 1] += avant[p];
    };
    // On a large table the presort gathers the keys of a few characters at once, because a
    // record's values of neighbouring characters share its cache lines, which it then reads
    // once rather than once per character. A small table's records stay in the cache, and
    // its peak spares the room. The largest tables take eight, a whole line of values: each
    // record is then read five times rather than ten, for 48 bytes more a specimen while
    // the orders are sorted.
    const std::size_t bloc = m_reglages.CaracteresParBloc(racine.size());
    std::vector<std::vector<Cle>> clesDuBloc(bloc);
    std::vector<std::size_t> ecrites(parties * bloc);  // It counts per stretch and character of the block.
    for (std::size_t c = 0; c < caracteres.size(); ++c) {
        m_execution.VerifierArret();
        const std::size_t j = caracteres[c];
        if (c % bloc == 0) {
            // The presort writes the known values of each stretch of the root's list in list
            // order, where the stretch would start if every value were known, and then moves
            // them down.
            const std::size_t b = std::min(bloc, caracteres.size() - c);
            for (std::size_t u = 0; u < b; ++u) clesDuBloc[u].resize(racine.size());
            pourChaque(parties, [&](std::size_t p) {
                std::size_t* const k = &ecrites[p * bloc];
                for (std::size_t u = 0; u < b; ++u) k[u] = debutDe(p);
                // The pass asks for the values of a record some records ahead, because a
                // record's values span a few cache lines, of which a pass reads one, and the
                // processor's own fetching ahead stops at each page.
                constexpr std::size_t avance = 16;
                const std::size_t fin = debutDe(p + 1);
                for (std::size_t q = debutDe(p); q < fin; ++q) {
                    if (q + avance < fin) {
                        const dataset::Valeurs w = specimens[static_cast<std::size_t>(racine[q + avance])]->caracteres;
                        // The block's first and last values lie on a line or two.
                        if (j < w.size()) __builtin_prefetch(w.data() + j);
                        if (const std::size_t dernier = caracteres[c + b - 1]; dernier < w.size())
                            __builtin_prefetch(w.data() + dernier);
                    }
                    const auto i = static_cast<std::size_t>(racine[q]);
                    const dataset::Valeurs v = specimens[i]->caracteres;
                    for (std::size_t u = 0; u < b; ++u) {
                        const std::size_t ju = caracteres[c + u];
                        if (ju < v.size() && v[ju] != Inconnu)
                            clesDuBloc[u][k[u]++] = {dataset::CleOrdonnee(v[ju]), m_place[i]};
                        else if (noterManques)
                            m_sansValeur[i] |= std::uint64_t{1} << (c + u);
                    }
                }
            });
        }
        std::vector<Cle>& cles = clesDuBloc[c % bloc];
        std::fill(avant.begin(), avant.end(), 0);
        for (std::size_t p = 0; p < parties; ++p) avant[p + 1] = ecrites[p * bloc + c % bloc] - debutDe(p);
        cumuler();
        for (std::size_t p = 1; p < parties; ++p)
            if (const std::size_t k = avant[p + 1] - avant[p]; k > 0)
                std::memmove(cles.data() + avant[p], cles.data() + debutDe(p), k * sizeof(Cle));
        cles.resize(avant[parties]);
        // Values with few decimals are sorted by their integers, whose keys share all but a
        // few low bytes; equal values have one integer.
        const std::size_t n = cles.size();
        const auto debutTrie = [&](std::size_t p) { return n * p / parties; };
        std::vector<Decimales> decimales(parties);
        pourChaque(parties, [&](std::size_t p) {
            Decimales d;  // It stays local, because the stretches' side by side would share a cache line.
            for (std::size_t k = debutTrie(p); k < debutTrie(p + 1) && !d.Echoue(); ++k)
                d.Ajouter(dataset::ValeurDeCle(cles[k].cle));
            decimales[p] = d;
        });
        for (std::size_t p = 1; p < parties; ++p) decimales.front().Joindre(decimales[p]);
        const std::optional<EchelleDecimale> echelle = decimales.front().Echelle();
        // The sort works the integers out at each pass rather than storing them, which saves
        // a pass over the keys.
        if (echelle) {
            const EchelleDecimale e = *echelle;
            TrierParCles(cles, tampon, [e](const Cle& x) { return e.Cle(dataset::ValeurDeCle(x.cle)); }, parties,
                         pourChaque);
        } else {
            TrierParCles(cles, tampon, [](const Cle& x) { return x.cle; }, parties, pourChaque);
        }

        // The ranks come from the groups of equal values that begin in each stretch of the
        // sorted keys.
        const auto valeur = [&](std::size_t k) { return dataset::ValeurDeCle(cles[k].cle); };
        const auto nouvelle = [&](std::size_t k) { return k == 0 || valeur(k) != valeur(k - 1); };
        std::fill(avant.begin(), avant.end(), 0);
        pourChaque(parties, [&](std::size_t p) {
            std::size_t groupes = 0;  // It stays local, because the counts side by side share a cache line.
            for (std::size_t k = debutTrie(p); k < debutTrie(p + 1); ++k) groupes += nouvelle(k);
            avant[p + 1] = groupes;
        });
        cumuler();
        const std::size_t distinctes = avant[parties];
        const Emballage emballage = Emballage::Pour(racine.size(), distinctes);
        m_ordres[c] = std::make_unique_for_overwrite<std::byte[]>(n * emballage.largeur);
        ordres[c] = {m_ordres[c].get(), n, emballage};
        m_liberations[c] = LiberationParBlocs(m_ordres[c].get(), n * emballage.largeur);
        // The distinct values' keys go to the front of the sort's working room, each
        // stretch's in place of its own.
        tampon.resize(n);
        pourChaque(parties, [&](std::size_t p) {
            SelonLargeur(emballage.largeur, [&](auto w) {
                std::size_t groupes = avant[p];
                for (std::size_t k = debutTrie(p); k < debutTrie(p + 1); ++k) {
                    if (nouvelle(k)) tampon[groupes++].cle = cles[k].cle;
                    Format<w>::Ecrire(ordres[c].debut, k, {cles[k].position, static_cast<std::int32_t>(groupes - 1)},
                                      emballage.bitsPosition);
                }
            });
        });
        // A character without a gap makes the sweep throw before any test.
        if (j >= m_regles.ecarts.size()) continue;
        m_admis[c] = AdmettreRangs(
            distinctes, [&](std::size_t r) { return dataset::ValeurDeCle(tampon[r].cle); }, m_regles.ecarts[j],
            parties, pourChaque);
    }
    // A table without an unknown value leaves every order whole, and no node has anything
    // to count.
    if (std::ranges::none_of(m_sansValeur, [](std::uint64_t sans) { return sans != 0; })) m_sansValeur.clear();
    Tris tris;
    tris.parCaractere = std::move(ordres);
    return tris;
}

void TriPrealable::Separer(const Liste& noeud, const Tris& tris, const SplitCandidate& test, Liste& G, Liste& D,
                           Liste& Inc) {
    const auto c = static_cast<std::size_t>(m_colonne[static_cast<std::size_t>(test.IndexCaractere)]);
    // The ranks up to the threshold's hold the values at most the threshold, and 0 and -0
    // share one rank.
    const std::int32_t rang = test.rang;
    std::vector<char> cotes(noeud.size(), 0);
    const OrdreEmballe& ordre = tris.parCaractere[c];
    SelonLargeur(ordre.emballage.largeur, [&](auto w) {
        for (std::size_t k = 0; k < ordre.size(); ++k) {
            const EntreeDOrdre x = Format<w>::Lire(ordre.debut, k, ordre.emballage.bitsPosition);
            cotes[static_cast<std::size_t>(x.position)] = x.rang <= rang ? 1 : 2;
        }
    });
    // Each list is allocated once, at its size.
    std::size_t tailles[3] = {};
    for (const char cote : cotes) ++tailles[static_cast<std::size_t>(cote)];
    Inc.reserve(tailles[0]);
    G.reserve(tailles[1]);
    D.reserve(tailles[2]);
    for (std::size_t p = 0; p < noeud.size(); ++p) (cotes[p] == 0 ? Inc : cotes[p] == 1 ? G : D).push_back(noeud[p]);
}

void TriPrealable::Repartir(const Liste& noeud, const Tris& tris, const Liste& G, const Liste& D, Tris& trisG,
                            Tris& trisD) {
    // A specimen without any known value has no entry and no position on its side.
    const auto placer = [&](const Liste& cote, bool droite) {
        std::int32_t k = 0;
        for (const std::int32_t i : cote)
            if (m_especes.aUneValeur[static_cast<std::size_t>(i)]) m_place[static_cast<std::size_t>(i)] = droite ? ~k++ : k++;
        return static_cast<std::size_t>(k);
    };
    const std::size_t aGauche = placer(G, false), aDroite = placer(D, true);
    // A side may hold a quarter of the entries or less, as down a long chain of large nodes
    // that each cut off a few. Its entries are then seldom met, and the split writes them
    // alone.
    const bool inegal = 4 * std::min(aGauche, aDroite) <= aGauche + aDroite;
    std::vector<std::int32_t> place(noeud.size());
    for (std::size_t p = 0; p < noeud.size(); ++p) place[p] = m_place[static_cast<std::size_t>(noeud[p])];
    trisG.parCaractere.resize(tris.parCaractere.size());
    trisD.parCaractere.resize(tris.parCaractere.size());
    const std::size_t taille = tris.parCaractere.empty() ? 0 : tris.parCaractere.front().size();
    m_execution.PourChaque(tris.parCaractere.size(), m_reglages.Partager(taille, m_execution.Fils()), [&](std::size_t c) {
        // Gauche's part stays in place at the front and Droite's goes behind it, each in order.
        const OrdreEmballe& ordre = tris.parCaractere[c];
        std::byte* const entrees = ordre.debut;
        const std::size_t n = ordre.size();
        const unsigned largeur = ordre.emballage.largeur, bits = ordre.emballage.bitsPosition;
        const std::int32_t* const places = place.data();
        std::byte* const droite = Reserver(m_droites.Local(), n * largeur + DepassementDeSeparation);
        const std::size_t g = SelonLargeur(largeur, [=](auto w) {
            return inegal ? SeparerEntrees<Format<w>, true>(entrees, n, bits, places, droite)
                          : SeparerEntrees<Format<w>>(entrees, n, bits, places, droite);
        });
        const std::size_t d = n - g;
        if (d > 0) std::memcpy(entrees + g * largeur, droite, d * largeur);
        trisG.parCaractere[c] = ordre.first(g);
        trisD.parCaractere[c] = ordre.subspan(g);
    });
}

void TriPrealable::Liberer(const Tris& tris) {
    for (std::size_t c = 0; c < tris.parCaractere.size(); ++c) {
        const OrdreEmballe& ordre = tris.parCaractere[c];
        m_liberations[c].Mourir(ordre.debut, ordre.size() * ordre.emballage.largeur);
    }
}

}  // namespace morvane::tree::detail
