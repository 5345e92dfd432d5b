// Saving a text atomically: write a temporary file beside the target, flush it to
// disk, then rename it over the target, so a failure never destroys the old file.
#include "app/sauvegarde.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "commun/erreurs.h"
#include "commun/systeme.h"
#include "text/codepage.h"

namespace morvane::app {

void EnregistrerTexte(const std::string& chemin, std::string_view texteUtf8, const char* codePage) {
    const std::string complet = commun::CheminComplet(chemin);
    const auto echec = [&](int numero) { return ErreurCreation(complet, commun::DescriptionErreurSysteme(numero)); };
    const std::string octets = text::EncoderCodePage(texteUtf8, codePage);

    struct stat info {};
    if (::stat(chemin.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) throw echec(EISDIR);

    const std::filesystem::path cible(chemin);
    std::string modele = (cible.parent_path().empty() ? std::filesystem::path(".") : cible.parent_path()) /
                         ("." + cible.filename().string() + ".XXXXXX");
    const int fd = ::mkstemp(modele.data());
    if (fd < 0) throw echec(errno);
    const auto abandonner = [&](int numero) {
        ::close(fd);
        ::unlink(modele.c_str());
        return echec(numero);
    };
    std::size_t ecrits = 0;
    while (ecrits < octets.size()) {
        const ssize_t n = ::write(fd, octets.data() + ecrits, octets.size() - ecrits);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw abandonner(errno);
        }
        ecrits += static_cast<std::size_t>(n);
    }
    // A replaced file keeps its permissions; a new one gets the usual ones.
    const mode_t masque = ::umask(0);
    ::umask(masque);
    const mode_t mode = ::stat(chemin.c_str(), &info) == 0 ? (info.st_mode & 07777) : (0666 & ~masque);
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) throw abandonner(errno);
    if (::close(fd) != 0) {
        const int numero = errno;
        ::unlink(modele.c_str());
        throw echec(numero);
    }
    if (::rename(modele.c_str(), chemin.c_str()) != 0) {
        const int numero = errno;
        ::unlink(modele.c_str());
        throw echec(numero);
    }
}

}  // namespace morvane::app
