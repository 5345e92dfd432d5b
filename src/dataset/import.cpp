// ProcessCSVFile: the file's lines into the dataset, with the header checks and the
// per-species ranges. The ranges are gathered in the same pass as the specimens:
// the result is that of a second pass over the cell texts. Lines are read where
// they lie in the file's text, which goes once read.
#include "dataset/import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "commun/erreurs.h"
#include "commun/systeme.h"
#include "dataset/csv.h"
#include "text/nombre.h"
#include "text/unicode.h"

namespace morvane::dataset {

namespace {

// Files larger than this are refused before any memory is taken for them.
constexpr long long TailleMaximale = 4LL << 30;

// The whole of an open file, up to TailleMaximale.
std::string lireTout(int fd, std::size_t tailleAttendue, const std::function<ErreurOuverture(int)>& echec) {
    std::string octets;
    octets.reserve(tailleAttendue);
    char tampon[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, tampon, sizeof tampon);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw echec(errno);
        }
        if (n == 0) break;
        if (static_cast<long long>(octets.size()) + n > TailleMaximale) throw echec(EFBIG);
        octets.append(tampon, static_cast<std::size_t>(n));
    }
    return octets;
}

std::string texteMemoireInsuffisante(std::uint64_t besoin, std::uint64_t disponible) {
    constexpr std::uint64_t Mo = 1024 * 1024;
    return "Mémoire insuffisante pour ce fichier : il faudrait environ " + std::to_string((besoin + Mo - 1) / Mo) +
           " Mo et " + std::to_string(disponible / Mo) + " Mo sont disponibles.";
}

// Only a regular file is read: opening never waits (a FIFO without a writer), and a
// device that never ends (/dev/zero, /dev/urandom) is refused before any reading.
std::string lireFichier(const std::string& nom) {
    const auto echec = [&](const std::string& cause) { return ErreurOuverture(commun::CheminComplet(nom), cause); };
    const auto echecSysteme = [&](int numero) { return echec(commun::DescriptionErreurSysteme(numero)); };
    const int fd = ::open(nom.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw echecSysteme(errno);
    struct Fermeture {
        int fd;
        ~Fermeture() { ::close(fd); }
    } fermeture{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) throw echecSysteme(errno);
    if (S_ISDIR(info.st_mode)) throw echecSysteme(EISDIR);
    if (!S_ISREG(info.st_mode)) throw echec(CauseFichierNonOrdinaire);
    if (info.st_size > TailleMaximale) throw echecSysteme(EFBIG);
    // The bytes themselves, then their decoded copy, must fit before anything is read.
    const auto taille = static_cast<std::uint64_t>(info.st_size);
    const std::uint64_t disponible = commun::MemoireDisponible();
    if (2 * taille > disponible) throw echec(texteMemoireInsuffisante(2 * taille, disponible));
    return lireTout(fd, static_cast<std::size_t>(taille), echecSysteme);
}

// Refuses, before the table takes its memory, bytes whose import cannot fit.
void verifierMemoire(std::string_view octets, const std::string& nom) {
    const std::uint64_t besoin = MemoireImport(octets);
    const std::uint64_t disponible = commun::MemoireDisponible();
    if (besoin <= disponible) return;
    const std::string cause = texteMemoireInsuffisante(besoin, disponible);
    if (nom.empty()) throw Erreur(cause);
    throw ErreurOuverture(nom, cause);
}

template <class Champs>
const auto& champ(const Champs& champs, std::size_t i) {
    if (i >= champs.size()) throw ErreurIndexListe(static_cast<long long>(i));
    return champs[i];
}

void vider(Dataset& ds) {
    ds.temp.clear();
    ds.specimens.clear();
    ds.Columns.clear();
    ds.mesures.clear();
    ds.csv = std::string();
    ds.SpeciesList.clear();
    ds.min_.clear();
    ds.max_.clear();
}

// The next line of the text from `position` on, and where the one after it starts.
// A break at the very end starts no further line.
bool ligneSuivante(std::string_view texte, std::size_t& position, std::string_view& ligne) {
    const std::size_t n = texte.size();
    if (position >= n) return false;
    std::size_t fin = position;
    while (fin < n && texte[fin] != '\n' && texte[fin] != '\r') ++fin;
    ligne = texte.substr(position, fin - position);
    position = fin + 1;
    if (fin + 1 < n && texte[fin] == '\r' && texte[fin + 1] == '\n') ++position;
    return true;
}

// At least the number of lines of the text: records are reserved once, never moved.
std::size_t lignesAuPlus(std::string_view texte) {
    std::size_t n = 1;
    for (const char c : texte) n += (c == '\n') | (c == '\r');
    return n;
}

// The data lines, one specimen each, with the ranges of their species.
class Lecteur {
public:
    Lecteur(Dataset& ds, const text::Regional& regional, ResultatImport& resultat)
        : m_ds(ds), m_regional(regional), m_resultat(resultat), m_nombreNoms(ds.mesures.size()) {}

    void GarderChamps() { m_ds.temp.assign(m_champs.begin(), m_champs.end()); }

    void Ajouter(std::string_view ligne, std::int32_t id) {
        DecouperLigneCSV(ligne, m_champs, m_stockage);
        const std::string_view genre = champ(m_champs, 0), epithete = champ(m_champs, 1);
        // Both fields are trimmed: their join needs a trim only when one is empty.
        m_label.assign(genre);
        if (!genre.empty() && !epithete.empty()) m_label += ' ';
        m_label += epithete;
        // Lines come grouped by species: most repeat the label of the line before.
        if (m_precedente < 0 || m_label != m_etiquette) Espece();

        const std::size_t k = m_champs.size() - 2;
        double* const valeurs = m_ds.specimens.Place(k);
        auto& mins = m_ds.min_[static_cast<std::size_t>(m_precedente)];
        auto& maxs = m_ds.max_[static_cast<std::size_t>(m_precedente)];
        for (std::size_t j = 0; j < k; ++j) {
            const std::string_view cellule = m_champs[j + 2];
            std::optional<double> v;
            if (!cellule.empty() && cellule != "/") {
                ++m_resultat.cellulesRenseignees;
                v = text::EssayerLireNombre(cellule, m_regional.separateurDecimal);
                if (!v) ++m_resultat.cellulesNonNumeriques;
            }
            valeurs[j] = v.value_or(Inconnu);
            // A cell of exactly -1 is unknown in the specimen but a value of the range.
            if (v && j < m_nombreNoms) {
                // Rows grow only as far as the species has values: full rows would
                // cost species × names, which a short file with a wide header and
                // many one-line species makes far larger than the machine's memory.
                if (j >= mins.size()) {
                    mins.resize(j + 1, infini);
                    maxs.resize(j + 1, -infini);
                }
                if (*v > maxs[j]) maxs[j] = *v;
                if (*v < mins[j]) mins[j] = *v;
            }
        }
        m_ds.specimens.AjouterRecord(TSpecimen{m_etiquette, Valeurs(valeurs, k), id});
    }

private:
    static constexpr double infini = std::numeric_limits<double>::infinity();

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
    std::vector<std::string_view> m_champs;
    std::string m_stockage, m_label;
    std::unordered_map<std::string, std::size_t> m_indexEspece;       // case-folded label -> SpeciesList
    std::unordered_map<std::string_view, std::size_t> m_indexExact;   // label as written (kept by the table)
    std::string_view m_etiquette;   // the label of the line before, kept by the table
    std::int64_t m_precedente = -1;  // its entry of SpeciesList
};

ResultatImport importerTexte(Dataset& ds, const text::Regional& regional) {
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

    Lecteur lecteur(ds, regional, resultat);
    try {
        ds.specimens.reserve(lignesAuPlus(texte.substr(position)));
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

// Reads the text put in ds.csv, then lets it go.
ResultatImport importerLignes(Dataset& ds, const text::Regional& regional) {
    struct Liberation {
        Dataset& ds;
        // A first line without a field is told from an empty file by the text.
        ~Liberation() {
            if (!ds.Columns.empty()) ds.csv = std::string();
        }
    } liberation{ds};
    return importerTexte(ds, regional);
}

}  // namespace

std::uint64_t MemoireImport(std::string_view octets) {
    // A line ends at LF or at a CR not followed by LF; every field after the second of a
    // line is a value (quoted ";" counted too: an over-estimate).
    const std::uint64_t separateurs = static_cast<std::uint64_t>(std::count(octets.begin(), octets.end(), ';'));
    std::uint64_t lignes = 1 + static_cast<std::uint64_t>(std::count(octets.begin(), octets.end(), '\n'));
    for (std::size_t i = octets.find('\r'); i != std::string_view::npos; i = octets.find('\r', i + 1))
        if (i + 1 == octets.size() || octets[i + 1] != '\n') ++lignes;
    const std::uint64_t valeurs = separateurs > lignes ? separateurs - lignes : 0;
    const std::uint64_t taille = octets.size();
    // While decoding: the bytes and their decoded copy (none when they are UTF-8
    // already). Then the decoded text, read in place, and per line the specimen record
    // (40) and its place in a specimen list (8); 8 per value.
    const std::uint64_t decodage = 2 * taille;
    const std::uint64_t table = taille + 48 * lignes + 8 * valeurs;
    return std::max(decodage, table);
}

ResultatImport ImporterOctets(Dataset& ds, std::string_view octets, const text::Regional& regional) {
    vider(ds);
    verifierMemoire(octets, "");
    ds.csv = text::DecoderFichierTexte(octets);
    return importerLignes(ds, regional);
}

ResultatImport ProcessCSVFile(Dataset& ds, const std::string& InputFileName, const text::Regional& regional) {
    vider(ds);
    std::string octets = lireFichier(InputFileName);
    verifierMemoire(octets, commun::CheminComplet(InputFileName));
    ds.csv = text::DecoderFichierTexte(std::move(octets));
    return importerLignes(ds, regional);
}

ResultatImport ImporterEntreeStandard(Dataset& ds, const text::Regional& regional) {
    vider(ds);
    std::string octets = lireTout(STDIN_FILENO, 0, [](int numero) {
        return ErreurOuverture(NomEntreeStandard, commun::DescriptionErreurSysteme(numero));
    });
    verifierMemoire(octets, NomEntreeStandard);
    ds.csv = text::DecoderFichierTexte(std::move(octets));
    return importerLignes(ds, regional);
}

}  // namespace morvane::dataset
