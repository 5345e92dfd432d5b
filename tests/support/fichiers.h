// Files in the tests: a whole file read back, and a temporary folder that goes away.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace morvane::essai {

// The bytes of a file; empty when it cannot be read.
inline std::string LireFichier(const std::filesystem::path& chemin) {
    std::ifstream f(chemin, std::ios::binary);
    std::ostringstream o;
    o << f.rdbuf();
    return o.str();
}

// A fresh folder of its own under the system's temporary folder, removed with all it
// holds (read-only folders inside too) when the object goes.
class DossierTemporaire {
public:
    DossierTemporaire() {
        std::string modele = (std::filesystem::temp_directory_path() / "morvane_essai_XXXXXX").string();
        if (::mkdtemp(modele.data()) == nullptr) throw std::runtime_error("mkdtemp");
        m_chemin = modele;
    }
    ~DossierTemporaire() {
        ::chmod(m_chemin.c_str(), 0700);
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(m_chemin, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0700);
        std::filesystem::remove_all(m_chemin, ec);
    }
    DossierTemporaire(const DossierTemporaire&) = delete;
    DossierTemporaire& operator=(const DossierTemporaire&) = delete;

    const std::filesystem::path& chemin() const { return m_chemin; }
    std::filesystem::path operator/(const std::string& nom) const { return m_chemin / nom; }

    // Writes a file of the folder and returns its path.
    std::filesystem::path Ecrire(const std::string& nom, std::string_view contenu) const {
        const std::filesystem::path p = m_chemin / nom;
        std::ofstream(p, std::ios::binary).write(contenu.data(), static_cast<std::streamsize>(contenu.size()));
        return p;
    }

private:
    std::filesystem::path m_chemin;
};

}  // namespace morvane::essai
