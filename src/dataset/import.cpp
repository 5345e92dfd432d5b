// ProcessCSVFile: the file's lines into the dataset, with the header checks and the
// per-species ranges. The ranges are gathered in the same pass as the specimens:
// the result is that of a second pass over the cell texts.
#include "dataset/import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <limits>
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

const std::string& champ(const std::vector<std::string>& champs, std::size_t i) {
    if (i >= champs.size()) throw ErreurIndexListe(static_cast<long long>(i));
    return champs[i];
}

void vider(Dataset& ds) {
    ds.temp.clear();
    ds.specimens.clear();
    ds.Columns.clear();
    ds.mesures.clear();
    ds.csv.clear();
    ds.SpeciesList.clear();
    ds.min_.clear();
    ds.max_.clear();
}

ResultatImport importerLignes(Dataset& ds, const text::Regional& regional) {
    ResultatImport resultat;
    if (ds.csv.empty()) throw ErreurIndexListe(0);
    for (std::size_t ligne = 0; ligne < ds.csv.size(); ++ligne)
        resultat.caracteresIllisibles += text::CompterCaracteresIllisibles(ds.csv[ligne]);
    ParseCSVLine(ds.csv[0], ds.Columns);
    if (champ(ds.Columns, 0) != "genre" || champ(ds.Columns, 1) != "espece") {
        resultat.rejet = MessageTitres;
        return resultat;
    }
    if (ds.Columns.size() < 5) {
        resultat.rejet = MessageColonnes;
        return resultat;
    }
    for (std::size_t k = 2; k < ds.Columns.size(); ++k) ds.mesures.emplace_back(text::Trim(ds.Columns[k]));
    const std::size_t nombreNoms = ds.mesures.size();
    constexpr double infini = std::numeric_limits<double>::infinity();

    std::unordered_map<std::string, std::size_t> indexEspece;  // case-folded label -> SpeciesList
    std::unordered_map<std::string, std::size_t> indexExact;   // label as written -> SpeciesList
    std::string label;
    try {
        ds.specimens.reserve(ds.csv.size() - 1);
        for (std::size_t ligne = 1; ligne < ds.csv.size(); ++ligne) {
            ParseCSVLine(ds.csv[ligne], ds.temp);
            label = champ(ds.temp, 0);
            label += ' ';
            label += champ(ds.temp, 1);

            TSpecimen s;
            s.espece = text::Trim(label);
            s.id = static_cast<std::int32_t>(ligne + 1);
            // Most lines repeat a label exactly: fold only the spellings not met yet.
            auto exact = indexExact.find(s.espece);
            if (exact == indexExact.end()) {
                auto [it, nouvelle] =
                    indexEspece.try_emplace(text::CleSansCasse(s.espece, regional), ds.SpeciesList.size());
                if (nouvelle) {
                    ds.SpeciesList.push_back(s.espece);
                    ds.min_.emplace_back();
                    ds.max_.emplace_back();
                }
                exact = indexExact.emplace(s.espece, it->second).first;
            }
            auto& mins = ds.min_[exact->second];
            auto& maxs = ds.max_[exact->second];

            s.caracteres.reserve(ds.temp.size() - 2);
            for (std::size_t k = 2; k < ds.temp.size(); ++k) {
                const std::string& cellule = ds.temp[k];
                std::optional<double> v;
                if (!cellule.empty() && cellule != "/") {
                    ++resultat.cellulesRenseignees;
                    v = text::EssayerLireNombre(cellule, regional.separateurDecimal);
                    if (!v) ++resultat.cellulesNonNumeriques;
                }
                s.caracteres.push_back(v.value_or(Inconnu));
                // A cell of exactly -1 is unknown in the specimen but a value of the range.
                const std::size_t j = k - 2;
                if (v && j < nombreNoms) {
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
            ds.specimens.push_back(std::move(s));
        }
    } catch (...) {
        // A bad data line stops the import before the ranges are built.
        ds.min_.clear();
        ds.max_.clear();
        throw;
    }
    return resultat;
}

}  // namespace

std::uint64_t MemoireImport(std::string_view octets) {
    // One pass over the bytes: a line ends at LF or at a CR not followed by LF; every
    // field after the second of a line is a value (quoted ";" counted too: an over-estimate).
    std::uint64_t lignes = 1, separateurs = 0;
    for (std::size_t i = 0; i < octets.size(); ++i) {
        const char c = octets[i];
        if (c == ';')
            ++separateurs;
        else if (c == '\n' || (c == '\r' && (i + 1 == octets.size() || octets[i + 1] != '\n')))
            ++lignes;
    }
    const std::uint64_t valeurs = separateurs > lignes ? separateurs - lignes : 0;
    const std::uint64_t taille = octets.size();
    // While decoding: the bytes, their decoded copy and the growing line index. Then
    // the decoded lines, and per line the line's bounds (16), the specimen record (64),
    // its value list's allocation (16), its place in a specimen list (8); 8 per value.
    const std::uint64_t decodage = 2 * taille + 32 * lignes;
    const std::uint64_t table = taille + 104 * lignes + 8 * valeurs;
    return std::max(decodage, table);
}

ResultatImport ImporterOctets(Dataset& ds, std::string_view octets, const text::Regional& regional) {
    vider(ds);
    verifierMemoire(octets, "");
    ds.csv = LignesTexte(text::DecoderFichierTexte(octets));
    return importerLignes(ds, regional);
}

ResultatImport ProcessCSVFile(Dataset& ds, const std::string& InputFileName, const text::Regional& regional) {
    vider(ds);
    std::string octets = lireFichier(InputFileName);
    verifierMemoire(octets, commun::CheminComplet(InputFileName));
    ds.csv = LignesTexte(text::DecoderFichierTexte(octets));
    octets = std::string();
    return importerLignes(ds, regional);
}

ResultatImport ImporterEntreeStandard(Dataset& ds, const text::Regional& regional) {
    vider(ds);
    std::string octets = lireTout(STDIN_FILENO, 0, [](int numero) {
        return ErreurOuverture(NomEntreeStandard, commun::DescriptionErreurSysteme(numero));
    });
    verifierMemoire(octets, NomEntreeStandard);
    ds.csv = LignesTexte(text::DecoderFichierTexte(octets));
    octets = std::string();
    return importerLignes(ds, regional);
}

}  // namespace morvane::dataset
