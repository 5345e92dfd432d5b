// French descriptions of system errors, and full paths for messages.
#include "commun/systeme.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace morvane::commun {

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
        default: return std::strerror(numero);
    }
}

std::string CheminComplet(const std::string& chemin) {
    if (chemin.empty()) return chemin;
    std::error_code ec;
    const auto absolu = std::filesystem::absolute(chemin, ec);
    return ec ? chemin : absolu.lexically_normal().string();
}

}  // namespace morvane::commun
