// ProcessCSVFile reads the file's lines into the dataset, with the header checks and the
// ranges of each species. It gathers the ranges in the same pass as the specimens, with the
// result that a second pass over the cells' texts would give. It reads the lines where they
// lie in the file's text, which it lets go once read.
#include "dataset/import.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/partitioner.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "commun/erreurs.h"
#include "commun/fils.h"
#include "commun/systeme.h"
#include "dataset/acces_fichier.h"
#include "dataset/csv.h"
#include "text/nombre.h"
#include "text/unicode.h"

namespace morvane::dataset {

namespace {

template <class Champs>
const auto& champ(const Champs& champs, std::size_t i) {
    if (i >= champs.size()) throw ErreurIndexListe(static_cast<long long>(i));
    return champs[i];
}

// Assigning an empty string would keep the text's buffer: its capacity stays.
void liberer(std::string& texte) { std::string().swap(texte); }

void vider(Dataset& ds) {
    ds.temp.clear();
    ds.specimens.clear();
    ds.Columns.clear();
    ds.mesures.clear();
    liberer(ds.csv);
    ds.SpeciesList.clear();
    ds.min_.clear();
    ds.max_.clear();
}

// The next line of the text from `position` on, and where the one after it starts.
// A break at the very end starts no further line.
bool ligneSuivante(std::string_view texte, std::size_t& position, std::string_view& ligne) {
    const std::size_t n = texte.size();
    if (position >= n) return false;
    const char* const debut = texte.data() + position;
    const auto* lf = static_cast<const char*>(std::memchr(debut, '\n', n - position));
    const char* const limite = lf != nullptr ? lf : texte.data() + n;
    const auto* cr = static_cast<const char*>(std::memchr(debut, '\r', static_cast<std::size_t>(limite - debut)));
    const std::size_t fin = static_cast<std::size_t>((cr != nullptr ? cr : limite) - texte.data());
    ligne = texte.substr(position, fin - position);
    position = fin + 1;
    if (fin + 1 < n && texte[fin] == '\r' && texte[fin + 1] == '\n') ++position;
    return true;
}

// Cells may be read where they lie when the decimal separator is one byte that neither
// a trim removes nor a number or a line uses otherwise.
bool lectureSurPlace(std::string_view separateur) {
    return separateur.size() == 1 && static_cast<unsigned char>(separateur[0]) > 0x20 &&
           text::SeparateurDecimalValide(separateur);
}

// The data lines, one specimen each, with the ranges of their species.
class Lecteur {
public:
    Lecteur(Dataset& ds, const text::Regional& regional, ResultatImport& resultat)
        : m_ds(ds),
          m_regional(regional),
          m_resultat(resultat),
          m_nombreNoms(ds.mesures.size()),
          m_surPlace(lectureSurPlace(regional.separateurDecimal)) {}

    void GarderChamps() { m_ds.temp.assign(m_champs.begin(), m_champs.end()); }

    // Writes the records to [debut, fin), a stretch of records already in place, rather than
    // appending them to its table, which keeps their labels and values all the same.
    void EcrireDans(TSpecimen* debut, TSpecimen* fin) {
        m_sortie = debut;
        m_finSortie = fin;
    }
    bool SortiePleine() const { return m_sortie == m_finSortie; }

    void Ajouter(std::string_view ligne, std::int32_t id) {
        const char* const debut = ligne.data();
        const char* const e = debut + ligne.size();
        const auto* s1 = static_cast<const char*>(std::memchr(debut, ';', ligne.size()));
        // Quotes, fewer than two fields or a separator not read in place: field by field.
        if (s1 == nullptr || !m_surPlace || std::memchr(debut, '"', ligne.size()) != nullptr)
            return AjouterChamps(ligne, id);
        const auto* s2 = static_cast<const char*>(std::memchr(s1 + 1, ';', static_cast<std::size_t>(e - s1 - 1)));
        Etiqueter(text::Trim({debut, static_cast<std::size_t>(s1 - debut)}),
                  text::Trim({s1 + 1, static_cast<std::size_t>((s2 != nullptr ? s2 : e) - s1 - 1)}));
        m_valeurs.clear();
        if (s2 != nullptr) {
            // One cell after each ";" from the second on, the last one possibly empty.
            for (const char* p = s2 + 1;; ++p) {
                const std::size_t j = m_valeurs.size();
                if (p == e || *p == ';') {
                    m_valeurs.push_back(Inconnu);
                } else if (const auto v = text::LireDecimalCourt({p, static_cast<std::size_t>(e - p)},
                                                                  m_regional.separateurDecimal, ';')) {
                    ++m_resultat.cellulesRenseignees;
                    m_valeurs.push_back(v->valeur);
                    Etendre(j, v->valeur);
                    p += v->longueur;
                } else {
                    const auto* fin = static_cast<const char*>(std::memchr(p, ';', static_cast<std::size_t>(e - p)));
                    if (fin == nullptr) fin = e;
                    m_valeurs.push_back(Inconnu);
                    Cellule(text::Trim({p, static_cast<std::size_t>(fin - p)}), j, m_valeurs.back());
                    p = fin;
                }
                if (p == e) break;
            }
        }
        const std::size_t k = m_valeurs.size();
        double* const valeurs = m_ds.specimens.Place(k);
        std::copy(m_valeurs.begin(), m_valeurs.end(), valeurs);
        Enregistrer(TSpecimen{m_etiquette, Valeurs(valeurs, k), id});
    }

    // Takes in the species of lines read after this reader's, by another reader on a table
    // of its own: those met here keep their entry and widen its ranges, the others follow
    // in the order the other met them, as if one reader had read all the lines.
    void Joindre(const Lecteur& autre) {
        const Dataset& source = autre.m_ds;
        // Each species' folded label, as the other reader keeps it: none is folded again.
        std::vector<const std::string*> plies(source.SpeciesList.size());
        for (const auto& [pli, e] : autre.m_indexEspece) plies[e] = &pli;
        for (std::size_t e = 0; e < source.SpeciesList.size(); ++e) {
            const auto [it, nouvelle] = m_indexEspece.try_emplace(*plies[e], m_ds.SpeciesList.size());
            if (nouvelle) {
                m_ds.SpeciesList.push_back(source.SpeciesList[e]);
                m_ds.min_.push_back(source.min_[e]);
                m_ds.max_.push_back(source.max_[e]);
                continue;
            }
            // Of equal values, the first read stays, as Etendre keeps it (0 before -0).
            Elargir(m_ds.min_[it->second], source.min_[e], infini, [](double v, double m) { return v < m; });
            Elargir(m_ds.max_[it->second], source.max_[e], -infini, [](double v, double m) { return v > m; });
        }
    }

private:
    static constexpr double infini = std::numeric_limits<double>::infinity();

    template <class Passe>
    static void Elargir(std::vector<double>& ligne, const std::vector<double>& suite, double vide, Passe&& passe) {
        if (suite.size() > ligne.size()) ligne.resize(suite.size(), vide);
        for (std::size_t j = 0; j < suite.size(); ++j)
            if (passe(suite[j], ligne[j])) ligne[j] = suite[j];
    }

    void AjouterChamps(std::string_view ligne, std::int32_t id) {
        DecouperLigneCSV(ligne, m_champs, m_stockage);
        const std::string_view genre = champ(m_champs, 0), epithete = champ(m_champs, 1);
        Etiqueter(genre, epithete);
        const std::size_t k = m_champs.size() - 2;
        double* const valeurs = m_ds.specimens.Place(k);
        for (std::size_t j = 0; j < k; ++j) {
            valeurs[j] = Inconnu;
            Cellule(m_champs[j + 2], j, valeurs[j]);
        }
        Enregistrer(TSpecimen{m_etiquette, Valeurs(valeurs, k), id});
    }

    void Enregistrer(const TSpecimen& s) {
        if (m_finSortie == nullptr) return m_ds.specimens.AjouterRecord(s);
        if (m_sortie == m_finSortie) throw std::length_error("plus de lignes que comptées");
        *m_sortie++ = s;
    }

    // The label of two trimmed fields becomes the current species.
    void Etiqueter(std::string_view genre, std::string_view epithete) {
        // Both fields are trimmed: their join needs a trim only when one is empty.
        m_label.assign(genre);
        if (!genre.empty() && !epithete.empty()) m_label += ' ';
        m_label += epithete;
        // Lines come grouped by species: most repeat the label of the line before.
        if (m_precedente < 0 || m_label != m_etiquette) Espece();
    }

    // A trimmed value cell j: its value, if any, into `valeur` (left as it is otherwise).
    void Cellule(std::string_view cellule, std::size_t j, double& valeur) {
        if (cellule.empty() || cellule == "/") return;
        ++m_resultat.cellulesRenseignees;
        const std::optional<double> v = text::EssayerLireNombre(cellule, m_regional.separateurDecimal);
        if (!v) {
            ++m_resultat.cellulesNonNumeriques;
            return;
        }
        valeur = *v;
        Etendre(j, *v);
    }

    // A cell of exactly -1 is unknown in the specimen but a value of the range.
    void Etendre(std::size_t j, double v) {
        if (j >= m_nombreNoms) return;
        auto& mins = m_ds.min_[static_cast<std::size_t>(m_precedente)];
        auto& maxs = m_ds.max_[static_cast<std::size_t>(m_precedente)];
        // Rows grow only as far as the species has values: full rows would
        // cost species × names, which a short file with a wide header and
        // many one-line species makes far larger than the machine's memory.
        if (j >= mins.size()) {
            mins.resize(j + 1, infini);
            maxs.resize(j + 1, -infini);
        }
        if (v > maxs[j]) maxs[j] = v;
        if (v < mins[j]) mins[j] = v;
    }

    // The label of m_label, kept once, and its entry of SpeciesList.
    void Espece() {
        auto exact = m_indexExact.find(m_label);
        if (exact == m_indexExact.end()) {
            // Only the spellings not met yet are folded.
            auto [it, nouvelle] =
                m_indexEspece.try_emplace(text::CleSansCasse(m_label, m_regional), m_ds.SpeciesList.size());
            if (nouvelle) {
                m_ds.SpeciesList.push_back(m_label);
                m_ds.min_.emplace_back();
                m_ds.max_.emplace_back();
            }
            exact = m_indexExact.emplace(m_ds.specimens.Etiquette(m_label), it->second).first;
        }
        m_etiquette = exact->first;
        m_precedente = static_cast<std::int64_t>(exact->second);
    }

    Dataset& m_ds;
    const text::Regional& m_regional;
    ResultatImport& m_resultat;
    const std::size_t m_nombreNoms;
    const bool m_surPlace;  // lectureSurPlace
    std::vector<std::string_view> m_champs;
    std::vector<double> m_valeurs;
    std::string m_stockage, m_label;
    std::unordered_map<std::string, std::size_t> m_indexEspece;       // case-folded label -> SpeciesList
    std::unordered_map<std::string_view, std::size_t> m_indexExact;   // label as written (kept by the table)
    std::string_view m_etiquette;   // the label of the line before, kept by the table
    std::int64_t m_precedente = -1;  // its entry of SpeciesList
    TSpecimen* m_sortie = nullptr;     // see EcrireDans
    TSpecimen* m_finSortie = nullptr;
};

// Below this many bytes of lines per thread, the lines are read on one.
constexpr std::size_t OctetsParPartieMin = std::size_t{4} << 20;

// The data lines cut into at most `parties` stretches of whole lines, about even.
std::vector<std::string_view> couperEnParties(std::string_view donnees, std::size_t parties) {
    std::vector<std::string_view> morceaux;
    std::size_t debut = 0;
    for (std::size_t p = 1; p < parties && debut < donnees.size(); ++p) {
        // A line feed always ends a line, whatever comes before it.
        const std::size_t cible = std::max(debut, donnees.size() / parties * p);
        const std::size_t lf = donnees.find('\n', cible);
        if (lf == std::string_view::npos || lf + 1 >= donnees.size()) break;
        morceaux.push_back(donnees.substr(debut, lf + 1 - debut));
        debut = lf + 1;
    }
    morceaux.push_back(donnees.substr(debut));
    return morceaux;
}

// The lines that ligneSuivante finds in a text.
std::size_t compterLignes(std::string_view texte) {
    if (texte.empty()) return 0;
    const char derniere = texte.back();
    return static_cast<std::size_t>(EstimerImport(texte).lignes) - (derniere == '\n' || derniere == '\r');
}

// Reads the data lines in stretches at once, each with a reader of its own that writes its
// records in their place in the table, then joins the readers' species and values in file
// order; returns how many stretches. 0, with the dataset as it was before, when the lines
// were not cut or when a stretch failed: read on one thread, they then fail with the message
// and the table of the first bad line.
std::size_t importerEnParties(Dataset& ds, const text::Regional& regional, ResultatImport& resultat,
                              std::string_view donnees, std::size_t parties) {
    const std::vector<std::string_view> morceaux = couperEnParties(donnees, parties);
    if (morceaux.size() < 2) return 0;
    struct Partie {
        Dataset ds;  // the stretch's labels and values, until joined
        ResultatImport resultat;
        std::optional<Lecteur> lecteur;
        std::size_t debut = 0, lignes = 0;  // its records' place in the table
        bool echec = false;
    };
    std::vector<Partie> p(morceaux.size());
    oneapi::tbb::parallel_for(std::size_t{0}, morceaux.size(),
                              [&](std::size_t k) { p[k].lignes = compterLignes(morceaux[k]); });
    for (std::size_t k = 1; k < p.size(); ++k) p[k].debut = p[k - 1].debut + p[k - 1].lignes;
    const std::size_t total = p.back().debut + p.back().lignes;
    if (total > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - 2)) return 0;
    ds.specimens.AjouterRecords(total);
    oneapi::tbb::parallel_for(
        oneapi::tbb::blocked_range<std::size_t>(0, morceaux.size(), 1),
        [&](const oneapi::tbb::blocked_range<std::size_t>& r) {
            for (std::size_t k = r.begin(); k < r.end(); ++k) {
                Partie& partie = p[k];
                try {
                    partie.ds.mesures = ds.mesures;
                    partie.lecteur.emplace(partie.ds, regional, partie.resultat);
                    TSpecimen* const sortie = &ds.specimens[partie.debut];
                    partie.lecteur->EcrireDans(sortie, sortie + partie.lignes);
                    auto id = static_cast<std::int32_t>(2 + partie.debut);
                    std::size_t position = 0;
                    std::string_view ligne;
                    for (; ligneSuivante(morceaux[k], position, ligne); ++id) partie.lecteur->Ajouter(ligne, id);
                    partie.echec = !partie.lecteur->SortiePleine();
                } catch (...) {
                    partie.echec = true;
                }
            }
        },
        oneapi::tbb::simple_partitioner());
    if (std::ranges::any_of(p, [](const Partie& partie) { return partie.echec; })) {
        p.clear();
        ds.specimens.clear();
        return 0;
    }
    // The first stretch's species as they are, then each later one's joined in turn.
    Lecteur lecteur(ds, regional, resultat);
    for (Partie& partie : p) {
        lecteur.Joindre(*partie.lecteur);
        ds.specimens.Adopter(std::move(partie.ds.specimens), partie.debut, partie.debut + partie.lignes);
        resultat.cellulesRenseignees += partie.resultat.cellulesRenseignees;
        resultat.cellulesNonNumeriques += partie.resultat.cellulesNonNumeriques;
    }
    return p.size();
}

// `lignes`: at least the number of lines of the text, so that records are reserved
// once and never moved. `parties`: the most stretches of lines read at once; `lues`, when
// given, takes how many were.
ResultatImport importerTexte(Dataset& ds, const text::Regional& regional, std::uint64_t lignes,
                             std::size_t parties, std::size_t* lues) {
    ResultatImport resultat;
    const std::string_view texte = ds.csv;
    std::size_t position = 0;
    std::string_view ligne;
    if (!ligneSuivante(texte, position, ligne)) throw ErreurIndexListe(0);
    resultat.caracteresIllisibles = text::CompterCaracteresIllisibles(texte);
    ParseCSVLine(ligne, ds.Columns);
    if (champ(ds.Columns, 0) != "genre" || champ(ds.Columns, 1) != "espece") {
        resultat.rejet = MessageTitres;
        return resultat;
    }
    if (ds.Columns.size() < 5) {
        resultat.rejet = MessageColonnes;
        return resultat;
    }
    for (std::size_t k = 2; k < ds.Columns.size(); ++k) ds.mesures.emplace_back(text::Trim(ds.Columns[k]));

    // Read in stretches, the records take exactly their number.
    const std::size_t enParties = importerEnParties(ds, regional, resultat, texte.substr(position), parties);
    if (lues != nullptr) *lues = std::max<std::size_t>(enParties, 1);
    if (enParties > 0) return resultat;
    ds.specimens.reserve(static_cast<std::size_t>(lignes - 1));
    Lecteur lecteur(ds, regional, resultat);
    try {
        for (std::int32_t id = 2; ligneSuivante(texte, position, ligne); ++id) lecteur.Ajouter(ligne, id);
    } catch (...) {
        // A bad data line stops the import before the ranges are built; its fields
        // say what was wrong with it.
        lecteur.GarderChamps();
        ds.min_.clear();
        ds.max_.clear();
        throw;
    }
    return resultat;
}

// As many stretches as threads, none smaller than OctetsParPartieMin.
std::size_t partiesPour(std::size_t octets) {
    return std::clamp<std::size_t>(octets / OctetsParPartieMin, 1, commun::FilsDeCalcul());
}

// Reads the text put in ds.csv, then lets it go.
ResultatImport importerLignes(Dataset& ds, const text::Regional& regional, std::uint64_t lignes,
                              std::optional<std::size_t> parties = std::nullopt, std::size_t* lues = nullptr) {
    struct Liberation {
        Dataset& ds;
        // A first line without a field is told from an empty file by the text.
        ~Liberation() {
            if (!ds.Columns.empty()) liberer(ds.csv);
        }
    } liberation{ds};
    return importerTexte(ds, regional, lignes, parties ? *parties : partiesPour(ds.csv.size()), lues);
}

}  // namespace

ResultatImport ImporterOctets(Dataset& ds, std::string_view octets, const text::Regional& regional) {
    vider(ds);
    const std::uint64_t lignes = VerifierMemoire(octets, "");
    ds.csv = text::DecoderFichierTexte(octets);
    return importerLignes(ds, regional, lignes);
}

namespace detail {

ResultatImport ImporterOctetsEnParties(Dataset& ds, std::string_view octets, const text::Regional& regional,
                                       std::size_t parties, std::size_t* lues) {
    vider(ds);
    const std::uint64_t lignes = VerifierMemoire(octets, "");
    ds.csv = text::DecoderFichierTexte(octets);
    return importerLignes(ds, regional, lignes, std::max<std::size_t>(parties, 1), lues);
}

}  // namespace detail

ResultatImport ProcessCSVFile(Dataset& ds, const std::string& InputFileName, const text::Regional& regional) {
    vider(ds);
    std::string octets = LireFichierOrdinaire(InputFileName);
    const std::uint64_t lignes = VerifierMemoire(octets, commun::CheminComplet(InputFileName));
    ds.csv = text::DecoderFichierTexte(std::move(octets));
    return importerLignes(ds, regional, lignes);
}

ResultatImport ImporterEntreeStandard(Dataset& ds, const text::Regional& regional) {
    vider(ds);
    std::string octets = LireEntreeStandard();
    const std::uint64_t lignes = VerifierMemoire(octets, NomEntreeStandard);
    ds.csv = text::DecoderFichierTexte(std::move(octets));
    return importerLignes(ds, regional, lignes);
}

}  // namespace morvane::dataset
