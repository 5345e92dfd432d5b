// ProcessCSVFile: the file's lines into the dataset, with the header checks and the
// per-species ranges. The ranges are gathered in the same pass as the specimens:
// the result is that of a second pass over the cell texts.
#include "dataset/import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

std::string lireFichier(const std::string& nom) {
    const auto echec = [&](int numero) {
        return ErreurOuverture(commun::CheminComplet(nom), commun::DescriptionErreurSysteme(numero));
    };
    const int fd = ::open(nom.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw echec(errno);
    struct Fermeture {
        int fd;
        ~Fermeture() { ::close(fd); }
    } fermeture{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) throw echec(errno);
    if (S_ISDIR(info.st_mode)) throw echec(EISDIR);
    if (S_ISREG(info.st_mode) && info.st_size > TailleMaximale) throw echec(EFBIG);

    std::string octets;
    if (S_ISREG(info.st_mode)) octets.reserve(static_cast<std::size_t>(info.st_size));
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

ResultatImport ImporterOctets(Dataset& ds, std::string_view octets, const text::Regional& regional) {
    vider(ds);
    ds.csv = LignesTexte(text::DecoderFichierTexte(octets));
    return importerLignes(ds, regional);
}

ResultatImport ProcessCSVFile(Dataset& ds, const std::string& InputFileName, const text::Regional& regional) {
    vider(ds);
    ds.csv = LignesTexte(text::DecoderFichierTexte(lireFichier(InputFileName)));
    return importerLignes(ds, regional);
}

}  // namespace morvane::dataset
