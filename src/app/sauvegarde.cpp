// Saving a file through links, keeping what the user set on it, never leaving it half
// written: replace atomically where possible, write in place where replacing would
// split a hard link or needs what the user may not do, write directly to special files.
#include "app/sauvegarde.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "commun/erreurs.h"
#include "commun/systeme.h"
#include "text/codepage.h"

namespace morvane::app {

namespace {

// An errno value that ends the save, with the path the user gave.
struct Echec {
    int numero;
};

// Closes on every path out.
struct Descripteur {
    int fd = -1;
    ~Descripteur() {
        if (fd >= 0) ::close(fd);
    }
    int fermer() {
        const int r = ::close(fd);
        fd = -1;
        return r;
    }
};

void ecrireTout(int fd, std::string_view octets, off_t position) {
    while (!octets.empty()) {
        const ssize_t n = ::pwrite(fd, octets.data(), octets.size(), position);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw Echec{errno};
        }
        octets.remove_prefix(static_cast<std::size_t>(n));
        position += n;
    }
}

// The file a path names once its symbolic links are followed, even when the last one
// points to nothing yet (the file is then created there, as a shell redirection would).
std::string cibleDesLiens(const std::string& chemin) {
    std::filesystem::path p = chemin;
    for (int liens = 0; liens < 40; ++liens) {
        struct stat info {};
        if (::lstat(p.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return p.string();
        std::string cible(PATH_MAX, '\0');
        const ssize_t n = ::readlink(p.c_str(), cible.data(), cible.size());
        if (n < 0) throw Echec{errno};
        cible.resize(static_cast<std::size_t>(n));
        p = std::filesystem::path(cible).is_absolute() ? std::filesystem::path(cible) : p.parent_path() / cible;
    }
    throw Echec{ELOOP};
}

// In place, for a file that must keep its inode. The space is reserved before the
// first byte changes, so that a full disk fails with the old content whole.
void ecrireSurPlace(const std::string& fichier, std::string_view octets) {
    Descripteur d{::open(fichier.c_str(), O_WRONLY | O_CLOEXEC)};
    if (d.fd < 0) throw Echec{errno};
    const auto taille = static_cast<off_t>(octets.size());
    if (taille > 0) {
        const int r = ::posix_fallocate(d.fd, 0, taille);
        // Some file systems cannot reserve: the write then goes ahead unreserved.
        if (r != 0 && r != EOPNOTSUPP && r != EINVAL) throw Echec{r};
    }
    ecrireTout(d.fd, octets, 0);
    if (::ftruncate(d.fd, taille) != 0 || ::fsync(d.fd) != 0) throw Echec{errno};
    if (d.fermer() != 0) throw Echec{errno};
}

// A FIFO, a terminal or a device: opened as it is and written, never replaced. Opening
// does not wait for a FIFO's reader: with none, the save fails at once.
void ecrireDirectement(const std::string& fichier, std::string_view octets) {
    Descripteur d{::open(fichier.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (d.fd < 0) throw Echec{errno};
    const int drapeaux = ::fcntl(d.fd, F_GETFL);
    if (drapeaux < 0 || ::fcntl(d.fd, F_SETFL, drapeaux & ~O_NONBLOCK) != 0) throw Echec{errno};
    std::string_view reste = octets;
    while (!reste.empty()) {
        const ssize_t n = ::write(d.fd, reste.data(), reste.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw Echec{errno};
        }
        reste.remove_prefix(static_cast<std::size_t>(n));
    }
    if (d.fermer() != 0) throw Echec{errno};
}

// A new temporary file beside `fichier`, with the usual permissions (the umask
// applies). Its name is short, so it fits wherever the file's own name fits.
std::string creerTemporaire(const std::string& fichier, Descripteur& d) {
    const std::filesystem::path dossier = std::filesystem::path(fichier).parent_path();
    static thread_local std::mt19937_64 hasard{std::random_device{}()};
    for (int essai = 0; essai < 100; ++essai) {
        char nom[32];
        std::snprintf(nom, sizeof nom, ".morvane-%012llx",
                      static_cast<unsigned long long>(hasard() & 0xFFFFFFFFFFFFULL));
        const std::string temporaire = (dossier.empty() ? std::filesystem::path(nom) : dossier / nom).string();
        d.fd = ::open(temporaire.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (d.fd >= 0) return temporaire;
        if (errno != EEXIST) throw Echec{errno};
    }
    throw Echec{EEXIST};
}

// Replaces `fichier` atomically. `ancien` is its state when it exists. False when the
// replacement cannot keep the file as the user set it (folder not writable, owner or
// group that could not be given back): the caller then writes in place.
bool remplacer(const std::string& fichier, std::string_view octets, const struct stat* ancien) {
    Descripteur d;
    std::string temporaire;
    try {
        temporaire = creerTemporaire(fichier, d);
    } catch (const Echec& e) {
        if (ancien && (e.numero == EACCES || e.numero == EPERM)) return false;
        throw;
    }
    try {
        ecrireTout(d.fd, octets, 0);
        if (ancien) {
            // The owner first: a change of owner clears the set-id bits that the mode restores.
            if ((ancien->st_uid != ::geteuid() || ancien->st_gid != ::getegid()) &&
                ::fchown(d.fd, ancien->st_uid, ancien->st_gid) != 0) {
                if (errno != EPERM) throw Echec{errno};
                d.fermer();
                ::unlink(temporaire.c_str());
                return false;
            }
            if (::fchmod(d.fd, ancien->st_mode & 07777) != 0) throw Echec{errno};
        }
        if (::fsync(d.fd) != 0) throw Echec{errno};
        if (d.fermer() != 0) throw Echec{errno};
        if (::rename(temporaire.c_str(), fichier.c_str()) != 0) throw Echec{errno};
    } catch (const Echec&) {
        d.fermer();
        ::unlink(temporaire.c_str());
        throw;
    }
    // The new name on disk too; a folder that cannot be flushed changes nothing of the result.
    const std::filesystem::path dossier = std::filesystem::path(fichier).parent_path();
    Descripteur dd{::open(dossier.empty() ? "." : dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dd.fd >= 0) ::fsync(dd.fd);
    return true;
}

void enregistrer(const std::string& chemin, std::string_view octets) {
    if (chemin.empty()) throw Echec{ENOENT};
    struct stat info {};
    if (::stat(chemin.c_str(), &info) != 0) {
        if (errno != ENOENT) throw Echec{errno};
        remplacer(cibleDesLiens(chemin), octets, nullptr);
        return;
    }
    if (S_ISDIR(info.st_mode)) throw Echec{EISDIR};
    if (!S_ISREG(info.st_mode)) {
        ecrireDirectement(chemin, octets);
        return;
    }
    char* reel = ::realpath(chemin.c_str(), nullptr);
    if (reel == nullptr) throw Echec{errno};
    const std::string fichier = reel;
    std::free(reel);
    // Replacing would go around the file's own permissions: ask them first.
    if (::faccessat(AT_FDCWD, fichier.c_str(), W_OK, AT_EACCESS) != 0) throw Echec{errno};
    if (info.st_nlink > 1 || !remplacer(fichier, octets, &info)) ecrireSurPlace(fichier, octets);
}

}  // namespace

void EnregistrerOctets(const std::string& chemin, std::string_view octets) {
    try {
        enregistrer(chemin, octets);
    } catch (const Echec& e) {
        throw ErreurCreation(commun::CheminComplet(chemin), commun::DescriptionErreurSysteme(e.numero));
    }
}

ResultatEnregistrement EnregistrerTexte(const std::string& chemin, std::string_view texteUtf8,
                                        const char* codePage) {
    const text::TexteEncode encode = text::Encoder(texteUtf8, codePage);
    EnregistrerOctets(chemin, encode.octets);
    return {encode.remplaces};
}

std::string TexteCaracteresRemplaces(std::size_t remplaces, const char* codePage) {
    if (remplaces == 0) return "";
    std::string page = codePage;
    if (page.rfind("windows-", 0) == 0) page[0] = 'W';
    return remplaces == 1 ? "1 caractère absent de " + page + " a été remplacé par « ? »."
                          : std::to_string(remplaces) + " caractères absents de " + page +
                                " ont été remplacés par « ? ».";
}

}  // namespace morvane::app
