// Stratified K-fold cross-validation of a key, whose folds are built and identified in parallel.
#include "analyse/validation.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <map>
#include <random>
#include <unordered_map>

#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/partitioner.h>
#include <oneapi/tbb/task_arena.h>

#include "analyse/identification.h"
#include "commun/fils.h"
#include "commun/erreurs.h"
#include "dataset/caracteres.h"
#include "text/nombre.h"
#include "tree/tolerance.h"

namespace morvane::analyse {

namespace {

// Uniform in [0, n): draws that would favour the low residues are thrown back. Our own
// rather than std::uniform_int_distribution, whose draws differ between libraries.
std::uint64_t Tirer(std::mt19937_64& generateur, std::uint64_t n) {
    constexpr std::uint64_t plusGrand = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t reste = (plusGrand % n + 1) % n;  // 2^64 mod n
    // Accepted draws: [0, 2^64 - reste), a whole number of times n.
    for (;;) {
        const std::uint64_t x = generateur();
        if (reste == 0 || x <= plusGrand - reste) return x % n;
    }
}

// Species as the builders tell them apart (exact labels), numbered in table order.
struct Especes {
    std::vector<std::string> noms;
    std::unordered_map<std::string, std::int32_t> numero;
    std::vector<std::int32_t> de;  // the species of each specimen

    explicit Especes(const ListeSpecimens& specimens) {
        de.reserve(specimens.size());
        for (const dataset::TSpecimen* s : specimens) {
            const auto [it, nouveau] = numero.try_emplace(std::string(s->espece), static_cast<std::int32_t>(noms.size()));
            if (nouveau) noms.emplace_back(s->espece);
            de.push_back(it->second);
        }
    }
};

// What became of a fold's held-out specimens, species by species: the counts are sums,
// so that the folds' shares add up to the same figures in any order.
struct Bilan {
    std::vector<Comptes> parEspece;
    std::map<std::pair<std::int32_t, std::string>, std::size_t> confusions;  // (species, named) → specimens

    void Ajouter(const Bilan& b) {
        if (parEspece.size() < b.parEspece.size()) parEspece.resize(b.parEspece.size());
        for (std::size_t e = 0; e < b.parEspece.size(); ++e) {
            parEspece[e].corrects += b.parEspece[e].corrects;
            parEspece[e].arretes += b.parEspece[e].arretes;
            parEspece[e].faux += b.parEspece[e].faux;
        }
        for (const auto& [paire, nombre] : b.confusions) confusions[paire] += nombre;
    }
};

// One fold: the training list, and the held-out specimens with their places in the table.
struct Pli {
    ListeSpecimens entrainement, essai;
    std::vector<std::size_t> indices;
};

Pli Separer(const ListeSpecimens& specimens, const std::vector<std::int32_t>& pli, std::int32_t f) {
    Pli p;
    for (std::size_t i = 0; i < specimens.size(); ++i) {
        if (pli[i] == f) {
            p.essai.push_back(specimens[i]);
            p.indices.push_back(i);
        } else {
            p.entrainement.push_back(specimens[i]);
        }
    }
    return p;
}

// The fold's rules take the usable characters and the gaps from the training folds alone,
// as the import derives them from a table.
tree::ReglesConstruction ReglesDuPli(const tree::ReglesConstruction& regles, const ListeSpecimens& entrainement,
                                     const std::vector<std::string>& mesures, const OptionsValidation& options) {
    tree::ReglesConstruction duPli = regles;
    duPli.caracteresOK = dataset::CaracteresUtilisables(entrainement, mesures.size());
    duPli.nombreNoms = mesures.size();
    if (options.ecarts)
        duPli.ecarts = *options.ecarts;
    else
        dataset::CalculerMinEcarts(entrainement, duPli.ecarts);
    return duPli;
}

// The fold's held-out specimens identified with the key of the tree built on its training list.
Bilan IdentifierLePli(const tree::TNoeud* arbre, const Pli& p, const std::vector<std::string>& mesures,
                      const tree::ReglesConstruction& duPli, const Especes& especes) {
    const CleIdentification cle = PreparerCle(arbre, p.entrainement, mesures, duPli);
    Bilan b;
    b.parEspece.resize(especes.noms.size());
    for (std::size_t j = 0; j < p.essai.size(); ++j) {
        const Identification id = Identifier(cle, p.essai[j]->caracteres);
        const std::int32_t espece = especes.de[p.indices[j]];
        Comptes& c = b.parEspece[static_cast<std::size_t>(espece)];
        if (id.arret()) {
            ++c.arretes;
        } else if (id.feuille->Espece == especes.noms[static_cast<std::size_t>(espece)]) {
            ++c.corrects;
        } else {
            ++c.faux;
            ++b.confusions[{espece, id.feuille->Espece}];
        }
    }
    return b;
}

// The figures of the whole validation from the sum of its folds' shares.
ResultatValidation Resultat(const Bilan& b, const Especes& especes, int plis, std::uint64_t graine) {
    ResultatValidation r;
    r.plis = plis;
    r.graine = graine;
    for (std::size_t e = 0; e < especes.noms.size(); ++e) {
        const Comptes c = e < b.parEspece.size() ? b.parEspece[e] : Comptes{};
        r.parEspece.emplace_back(especes.noms[e], c);
        r.total.corrects += c.corrects;
        r.total.arretes += c.arretes;
        r.total.faux += c.faux;
    }
    for (const auto& [paire, nombre] : b.confusions)
        r.confusions.push_back({especes.noms[static_cast<std::size_t>(paire.first)], paire.second, nombre});
    // The most frequent first; then in table order of the species, then by name.
    std::stable_sort(r.confusions.begin(), r.confusions.end(),
                     [](const Confusion& a, const Confusion& b) { return a.nombre > b.nombre; });
    return r;
}

void VerifierPlis(const ListeSpecimens& specimens, int plis) {
    if (plis < 2 || static_cast<std::size_t>(plis) > specimens.size())
        throw Erreur("Le nombre de plis doit être compris entre 2 et le nombre de spécimens (" +
                     std::to_string(specimens.size()) + ").");
}

// Runs travail(f) for every fold f, the folds side by side as the threads allow, each
// fold's build with its share of them (construction.fils). Folds share nothing but
// read-only inputs, and each writes only its own slot. The first error in the order of
// the folds is thrown once every fold has ended.
template <class Travail>
void ParcourirLesPlis(const OptionsValidation& options, tree::OptionsConstruction& construction, Travail&& travail) {
    const int plis = options.plis;
    // The folds share the threads, and each fold's build shares what its fold has.
    const std::size_t fils = commun::FilsDeCalcul(options.fils);
    const std::size_t plisEnParallele = std::min(fils, static_cast<std::size_t>(plis));
    construction.fils = std::max<std::size_t>(1, fils / plisEnParallele);
    construction.arret = options.arret;

    std::vector<std::exception_ptr> erreurs(static_cast<std::size_t>(plis));
    const auto validerLePli = [&](std::size_t f) {
        try {
            travail(static_cast<std::int32_t>(f));
            if (options.progression) options.progression->places.fetch_add(1, std::memory_order_relaxed);
        } catch (...) {
            erreurs[f] = std::current_exception();
        }
    };
    if (plisEnParallele < 2) {
        for (std::size_t f = 0; f < erreurs.size(); ++f) validerLePli(f);
    } else {
        const commun::AutorisationDeFils autorisation(plisEnParallele);
        oneapi::tbb::task_arena arene(static_cast<int>(plisEnParallele));
        arene.execute([&] {
            oneapi::tbb::parallel_for(std::size_t{0}, erreurs.size(), validerLePli, oneapi::tbb::simple_partitioner());
        });
    }
    for (const std::exception_ptr& e : erreurs)
        if (e) std::rethrow_exception(e);
}

}  // namespace

double ResultatValidation::exactitude() const {
    return total.total() == 0 ? 0.0 : static_cast<double>(total.corrects) / static_cast<double>(total.total());
}

std::string TexteValidation(const ResultatValidation& r, std::string_view separateur) {
    const auto compte = [](const Comptes& c) {
        return std::to_string(c.corrects) + " corrects, " + std::to_string(c.arretes) + " arrêtés, " +
               std::to_string(c.faux) + " faux";
    };
    std::string texte = "Validation croisée : " + std::to_string(r.plis) + " plis, graine " + std::to_string(r.graine) +
                        "\nExactitude : " + text::TexteNombre(std::round(r.exactitude() * 1000) / 10, separateur) +
                        " % (" + compte(r.total) + " sur " + std::to_string(r.total.total()) + ")\n\nPar espèce :\n";
    for (const auto& [espece, c] : r.parEspece) texte += espece + " : " + compte(c) + "\n";
    texte += "\nConfusions :\n";
    if (r.confusions.empty()) texte += "aucune\n";
    for (const Confusion& c : r.confusions)
        texte += c.espece + " \xE2\x86\x92 " + c.vers + " : " + std::to_string(c.nombre) + "\n";
    return texte;
}

std::vector<std::int32_t> RepartirEnPlis(const ListeSpecimens& specimens, int plis, std::uint64_t graine) {
    const Especes especes(specimens);
    std::vector<std::vector<std::size_t>> groupes(especes.noms.size());
    for (std::size_t i = 0; i < specimens.size(); ++i) groupes[static_cast<std::size_t>(especes.de[i])].push_back(i);

    std::mt19937_64 generateur(graine);
    std::vector<std::int32_t> pli(specimens.size(), 0);
    std::size_t decalage = 0;
    const auto k = static_cast<std::size_t>(std::max(plis, 1));
    for (std::vector<std::size_t>& groupe : groupes) {
        // Fisher-Yates, from the last place down.
        for (std::size_t i = groupe.size(); i > 1; --i) std::swap(groupe[i - 1], groupe[Tirer(generateur, i)]);
        for (std::size_t j = 0; j < groupe.size(); ++j) pli[groupe[j]] = static_cast<std::int32_t>((decalage + j) % k);
        decalage = (decalage + groupe.size()) % k;
    }
    return pli;
}

ResultatValidation Valider(const ListeSpecimens& specimens, const std::vector<std::string>& mesures,
                           const tree::ReglesConstruction& regles, const OptionsValidation& options,
                           const Constructeur& construire) {
    VerifierPlis(specimens, options.plis);
    const Especes especes(specimens);
    const std::vector<std::int32_t> pli = RepartirEnPlis(specimens, options.plis, options.graine);
    tree::OptionsConstruction construction;
    std::vector<Bilan> parPli(static_cast<std::size_t>(options.plis));
    ParcourirLesPlis(options, construction, [&](std::int32_t f) {
        const Pli p = Separer(specimens, pli, f);
        const tree::ReglesConstruction duPli = ReglesDuPli(regles, p.entrainement, mesures, options);
        const tree::PNoeud arbre = construire(p.entrainement, duPli, construction);
        parPli[static_cast<std::size_t>(f)] = IdentifierLePli(arbre.get(), p, mesures, duPli, especes);
    });
    Bilan total;
    for (const Bilan& b : parPli) total.Ajouter(b);
    return Resultat(total, especes, options.plis, options.graine);
}

std::vector<ResultatValidation> ValiderPlusieurs(const ListeSpecimens& specimens,
                                                 const std::vector<std::string>& mesures,
                                                 const std::vector<tree::ReglesConstruction>& variantes,
                                                 const OptionsValidation& options) {
    VerifierPlis(specimens, options.plis);
    const Especes especes(specimens);
    const std::vector<std::int32_t> pli = RepartirEnPlis(specimens, options.plis, options.graine);
    tree::OptionsConstruction construction;
    // parPli[f][k]: fold f's share of variant k's figures.
    std::vector<std::vector<Bilan>> parPli(static_cast<std::size_t>(options.plis));
    ParcourirLesPlis(options, construction, [&](std::int32_t f) {
        const Pli p = Separer(specimens, pli, f);
        std::vector<tree::ReglesConstruction> duPli;
        if (!variantes.empty()) {
            // The fold's characters and gaps do not depend on the variant: they are worked out once.
            const tree::ReglesConstruction commun = ReglesDuPli(variantes.front(), p.entrainement, mesures, options);
            for (const tree::ReglesConstruction& v : variantes) {
                tree::ReglesConstruction r = v;
                r.caracteresOK = commun.caracteresOK;
                r.nombreNoms = commun.nombreNoms;
                r.ecarts = commun.ecarts;
                duPli.push_back(std::move(r));
            }
        }
        const std::vector<tree::PNoeud> arbres = tree::ConstruireArbres(p.entrainement, duPli, construction);
        std::vector<Bilan>& bilans = parPli[static_cast<std::size_t>(f)];
        for (std::size_t k = 0; k < variantes.size(); ++k)
            bilans.push_back(IdentifierLePli(arbres[k].get(), p, mesures, duPli[k], especes));
    });
    std::vector<ResultatValidation> resultats;
    for (std::size_t k = 0; k < variantes.size(); ++k) {
        Bilan total;
        for (const std::vector<Bilan>& bilans : parPli) total.Ajouter(bilans[k]);
        resultats.push_back(Resultat(total, especes, options.plis, options.graine));
    }
    return resultats;
}

}  // namespace morvane::analyse
