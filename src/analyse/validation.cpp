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

// What became of one held-out specimen.
struct Resultat {
    std::int32_t espece = 0;
    bool arret = false;
    std::string vers;  // the species proposed
};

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
    const int plis = options.plis;
    if (plis < 2 || static_cast<std::size_t>(plis) > specimens.size())
        throw Erreur("Le nombre de plis doit être compris entre 2 et le nombre de spécimens (" +
                     std::to_string(specimens.size()) + ").");
    const Especes especes(specimens);
    const std::vector<std::int32_t> pli = RepartirEnPlis(specimens, plis, options.graine);
    // The folds share the threads, and each fold's build shares what its fold has.
    const std::size_t fils = commun::FilsDeCalcul(options.fils);
    const std::size_t plisEnParallele = std::min(fils, static_cast<std::size_t>(plis));
    tree::OptionsConstruction construction;
    construction.fils = std::max<std::size_t>(1, fils / plisEnParallele);

    const auto validerPli = [&](std::int32_t f) {
        ListeSpecimens entrainement, essai;
        std::vector<std::size_t> indices;
        for (std::size_t i = 0; i < specimens.size(); ++i) {
            if (pli[i] == f) {
                essai.push_back(specimens[i]);
                indices.push_back(i);
            } else {
                entrainement.push_back(specimens[i]);
            }
        }
        // The fold's rules take the usable characters and the gaps from the training folds
        // alone, as the import derives them from a table.
        tree::ReglesConstruction duPli = regles;
        duPli.caracteresOK = dataset::CaracteresUtilisables(entrainement, mesures.size());
        duPli.nombreNoms = mesures.size();
        if (options.ecarts)
            duPli.ecarts = *options.ecarts;
        else
            dataset::CalculerMinEcarts(entrainement, duPli.ecarts);
        const tree::PNoeud arbre = construire(entrainement, duPli, construction);
        const CleIdentification cle = PreparerCle(arbre.get(), entrainement, mesures, duPli);

        std::vector<Resultat> resultats;
        resultats.reserve(essai.size());
        for (std::size_t j = 0; j < essai.size(); ++j) {
            const Identification id = Identifier(cle, essai[j]->caracteres);
            Resultat r{especes.de[indices[j]], id.arret(), {}};
            if (!r.arret) r.vers = id.feuille->Espece;
            resultats.push_back(std::move(r));
        }
        return resultats;
    };

    // Folds share nothing but read-only inputs; each writes only its own slot, and the
    // counts below are sums, so the result does not depend on the scheduling.
    std::vector<std::vector<Resultat>> parPli(static_cast<std::size_t>(plis));
    std::vector<std::exception_ptr> erreurs(static_cast<std::size_t>(plis));
    const auto validerLePli = [&](std::size_t f) {
        try {
            parPli[f] = validerPli(static_cast<std::int32_t>(f));
        } catch (...) {
            erreurs[f] = std::current_exception();
        }
    };
    if (plisEnParallele < 2) {
        for (std::size_t f = 0; f < parPli.size(); ++f) validerLePli(f);
    } else {
        const commun::AutorisationDeFils autorisation(plisEnParallele);
        oneapi::tbb::task_arena arene(static_cast<int>(plisEnParallele));
        arene.execute([&] {
            oneapi::tbb::parallel_for(std::size_t{0}, parPli.size(), validerLePli, oneapi::tbb::simple_partitioner());
        });
    }
    for (const std::exception_ptr& e : erreurs)
        if (e) std::rethrow_exception(e);

    ResultatValidation r;
    r.plis = plis;
    r.graine = options.graine;
    std::vector<Comptes> parEspece(especes.noms.size());
    std::map<std::pair<std::int32_t, std::string>, std::size_t> confusions;
    for (const std::vector<Resultat>& resultats : parPli) {
        for (const Resultat& res : resultats) {
            Comptes& c = parEspece[static_cast<std::size_t>(res.espece)];
            if (res.arret) {
                ++c.arretes;
            } else if (res.vers == especes.noms[static_cast<std::size_t>(res.espece)]) {
                ++c.corrects;
            } else {
                ++c.faux;
                ++confusions[{res.espece, res.vers}];
            }
        }
    }
    for (std::size_t e = 0; e < especes.noms.size(); ++e) {
        r.parEspece.emplace_back(especes.noms[e], parEspece[e]);
        r.total.corrects += parEspece[e].corrects;
        r.total.arretes += parEspece[e].arretes;
        r.total.faux += parEspece[e].faux;
    }
    for (const auto& [paire, nombre] : confusions)
        r.confusions.push_back({especes.noms[static_cast<std::size_t>(paire.first)], paire.second, nombre});
    // The most frequent first; then in table order of the species, then by name.
    std::stable_sort(r.confusions.begin(), r.confusions.end(),
                     [](const Confusion& a, const Confusion& b) { return a.nombre > b.nombre; });
    return r;
}

}  // namespace morvane::analyse
