// French descriptions of system errors, and full paths for messages.
#include "commun/systeme.h"

#include <sys/resource.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <system_error>

namespace morvane::commun {

// Codes that call for the same advice share one sentence, such as EACCES and EPERM.
std::string DescriptionErreurSysteme(int numero) {
    switch (numero) {
        case ENOENT: return "Le fichier spécifié est introuvable.";
        case ENOTDIR: return "Le chemin d'accès spécifié est introuvable.";
        case EACCES:
        case EPERM: return "Accès refusé.";
        case EISDIR: return "Le chemin désigne un dossier et non un fichier.";
        case ENAMETOOLONG: return "Le nom du fichier est trop long.";
        case ELOOP: return "Trop de liens symboliques dans le chemin.";
        case EIO: return "Erreur d'entrée/sortie.";
        case ENOMEM: return "Mémoire insuffisante.";
        case EFBIG: return "Le fichier est trop volumineux.";
        case ENOSPC: return "Espace insuffisant sur le disque.";
        case EDQUOT: return "Quota d'espace disque dépassé.";
        case EROFS: return "Le support est en lecture seule.";
        case EMFILE:
        case ENFILE: return "Trop de fichiers ouverts.";
        case EBUSY: return "Le fichier est utilisé par un autre processus.";
        case ENXIO: return "Aucun programme ne lit ce fichier, ou son périphérique est absent.";
        case EPIPE: return "Le programme qui lisait s'est arrêté.";
        case EBADF: return "Le fichier n'est pas ouvert.";
        // Any other code gets the C library's own text, whose language depends on the process's
        // locale.
        default: return std::strerror(numero);
    }
}

namespace {

// The number after `cle` in a "key: value kB"-style file, or nothing.
std::optional<std::uint64_t> champ(const char* fichier, const std::string& cle) {
    std::ifstream f(fichier);
    std::string ligne;
    // The key must start the line and include its colon. The conversion skips the spaces and stops
    // at the unit: "MemAvailable:   2048 kB" gives 2048. A file that cannot be opened yields no
    // line, hence nothing.
    while (std::getline(f, ligne))
        if (ligne.rfind(cle, 0) == 0) return std::strtoull(ligne.c_str() + cle.size(), nullptr, 10);
    return std::nullopt;
}

// Reads the first word of a file as a decimal number; a missing file, an empty one or a word that
// starts with no digit gives nothing.
std::optional<std::uint64_t> nombreDans(const std::string& fichier) {
    std::ifstream f(fichier);
    std::string mot;
    if (!(f >> mot) || mot.empty() || mot[0] < '0' || mot[0] > '9') return std::nullopt;  // "max" too
    return std::strtoull(mot.c_str(), nullptr, 10);
}

}  // namespace

// Starts from the largest value and lets each source that can be read lower it, so an unreadable
// source sets no limit.
std::uint64_t MemoireDisponible() {
    std::uint64_t disponible = std::numeric_limits<std::uint64_t>::max();
    if (const auto ko = champ("/proc/meminfo", "MemAvailable:")) disponible = *ko * 1024;

    // The control group (v2) of this process: its limit less what it uses.
    std::ifstream groupes("/proc/self/cgroup");
    std::string ligne;
    while (std::getline(groupes, ligne)) {
        // The v2 entry starts with "0::" and the rest is the group's path: "0::/a/b" leads to
        // /sys/fs/cgroup/a/b. Lines of v1 hierarchies are skipped.
        if (ligne.rfind("0::", 0) != 0) continue;
        const std::string dossier = "/sys/fs/cgroup" + ligne.substr(3);
        const auto limite = nombreDans(dossier + "/memory.max");
        const auto utilise = nombreDans(dossier + "/memory.current");
        // Usage can reach or pass the limit; the test gives 0 then, where the unsigned subtraction
        // would wrap to a huge amount.
        if (limite && utilise) disponible = std::min(disponible, *limite > *utilise ? *limite - *utilise : 0);
    }

    rlimit espace{};
    if (::getrlimit(RLIMIT_AS, &espace) == 0 && espace.rlim_cur != RLIM_INFINITY) {
        std::ifstream statm("/proc/self/statm");
        std::uint64_t pages = 0;
        if (statm >> pages) {
            // The first field of statm is the total virtual size in pages, the quantity that
            // RLIMIT_AS bounds.
            const std::uint64_t pris = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
            disponible = std::min<std::uint64_t>(disponible, espace.rlim_cur > pris ? espace.rlim_cur - pris : 0);
        }
    }
    return disponible;
}

std::string CheminComplet(const std::string& chemin) {
    if (chemin.empty()) return chemin;
    std::error_code ec;
    const auto absolu = std::filesystem::absolute(chemin, ec);
    // The path is cleaned by its text alone, so the file need not exist and symbolic links are not
    // followed: "a/../b" from /tmp gives /tmp/b. If the current folder cannot be found, the name
    // is returned as typed.
    return ec ? chemin : absolu.lexically_normal().string();
}

namespace {

constexpr int BlocRenduAuSysteme = 128 * 1024;  // the C library's default trim threshold too

}  // namespace

// Setting the threshold explicitly is what turns off glibc's own adjustment of it. With another C
// library this does nothing.
void RendreLesGrandsBlocsAuSysteme() {
#if defined(__GLIBC__)
    ::mallopt(M_MMAP_THRESHOLD, BlocRenduAuSysteme);
#endif
}

// These settings hold for the whole process, not just the thread that creates the object.
GarderLesBlocsAuTas::GarderLesBlocsAuTas() {
#if defined(__GLIBC__)
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

// Constants are put back, not the values found at construction, so the first object to end
// restores them even if another still lives.
GarderLesBlocsAuTas::~GarderLesBlocsAuTas() {
#if defined(__GLIBC__)
    ::mallopt(M_MMAP_THRESHOLD, BlocRenduAuSysteme);
    ::mallopt(M_TRIM_THRESHOLD, BlocRenduAuSysteme);
#endif
}

}  // namespace morvane::commun
