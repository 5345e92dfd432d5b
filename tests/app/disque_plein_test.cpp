// Saving when the disk is full or the file too large: the system's message, the old
// file as it was, and no temporary file left beside it.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/sauvegarde.h"
#include "commun/erreurs.h"
#include "support/fichiers.h"

namespace morvane::app {
namespace {

namespace fs = std::filesystem;

std::set<std::string> contenuDe(const fs::path& dossier) {
    std::set<std::string> noms;
    for (const auto& e : fs::directory_iterator(dossier)) noms.insert(e.path().filename().string());
    return noms;
}

// The error that saving raises, or "" when it succeeds.
std::string erreurDe(const fs::path& cible, const std::string& texte) {
    try {
        EnregistrerTexte(cible.string(), texte);
    } catch (const ErreurCreation& e) {
        return e.what();
    }
    return "";
}

// A folder on a 64 KiB tmpfs of its own, when this process may mount one (root).
class PetitDisque {
public:
    PetitDisque() : m_chemin(fs::temp_directory_path() / ("morvane_disque_" + std::to_string(::getpid()))) {
        fs::create_directories(m_chemin);
        if (::mount("tmpfs", m_chemin.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") == 0)
            m_monte = true;
        else
            m_cause = std::strerror(errno);
    }
    ~PetitDisque() {
        if (m_monte) ::umount2(m_chemin.c_str(), MNT_DETACH);
        std::error_code ec;
        fs::remove_all(m_chemin, ec);
    }
    bool monte() const { return m_monte; }
    const std::string& cause() const { return m_cause; }
    const fs::path& chemin() const { return m_chemin; }

private:
    fs::path m_chemin;
    bool m_monte = false;
    std::string m_cause;
};

TEST(EnregistrerTexte, DisquePleinGardeLAncienFichier) {
    const struct {
        const char* nom;
        bool remplirAvant;   // the disk is already full when saving starts
        std::size_t taille;  // bytes of the new text
        bool lienDur;        // a second name: the file is written in place
    } cas[] = {
        {"texte plus grand que le disque", false, 200 * 1024, false},
        {"disque déjà plein, petit texte", true, 7, false},
        {"en place, texte plus grand que le disque", false, 200 * 1024, true},
        {"en place, disque déjà plein", true, 8192, true},
    };
    for (const auto& c : cas) {
        PetitDisque disque;
        if (!disque.monte()) GTEST_SKIP() << "no tmpfs can be mounted here: " << disque.cause();
        const fs::path cible = disque.chemin() / "cle.txt";
        std::ofstream(cible) << "garder";
        std::set<std::string> attendus{"cle.txt"};
        if (c.lienDur) {
            fs::create_hard_link(cible, disque.chemin() / "autre_nom.txt");
            attendus.insert("autre_nom.txt");
        }
        if (c.remplirAvant) {
            std::ofstream remplissage(disque.chemin() / "remplissage", std::ios::binary);
            const std::string bloc(4096, 'r');
            while (remplissage.write(bloc.data(), bloc.size()) && remplissage.flush()) {
            }
            attendus.insert("remplissage");
        }
        EXPECT_EQ(erreurDe(cible, std::string(c.taille, 'x')),
                  "Impossible de créer le fichier \"" + cible.string() + "\". Espace insuffisant sur le disque.")
            << c.nom;
        EXPECT_EQ(essai::LireFichier(cible), "garder") << c.nom;
        EXPECT_EQ(contenuDe(disque.chemin()), attendus) << c.nom;
    }
}

// The size limit of the process makes write() fail with EFBIG on any file system.
class LimiteTailleFichier {
public:
    explicit LimiteTailleFichier(rlim_t octets) {
        ::getrlimit(RLIMIT_FSIZE, &m_avant);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limite = m_avant;
        limite.rlim_cur = octets;
        m_posee = ::setrlimit(RLIMIT_FSIZE, &limite) == 0;
    }
    ~LimiteTailleFichier() {
        ::setrlimit(RLIMIT_FSIZE, &m_avant);
        std::signal(SIGXFSZ, m_signal);
    }
    bool posee() const { return m_posee; }

private:
    rlimit m_avant{};
    void (*m_signal)(int) = SIG_DFL;
    bool m_posee = false;
};

TEST(EnregistrerTexte, FichierTropGrandGardeLAncienFichier) {
    const fs::path dossier = fs::temp_directory_path() / ("morvane_limite_" + std::to_string(::getpid()));
    fs::create_directories(dossier);
    const fs::path cible = dossier / "cle.txt";
    std::ofstream(cible) << "garder";
    std::string erreur;
    {
        LimiteTailleFichier limite(4096);
        if (!limite.posee()) {
            fs::remove_all(dossier);
            GTEST_SKIP() << "RLIMIT_FSIZE cannot be lowered here";
        }
        erreur = erreurDe(cible, std::string(10000, 'x'));
    }
    EXPECT_EQ(erreur, "Impossible de créer le fichier \"" + cible.string() + "\". Le fichier est trop volumineux.");
    EXPECT_EQ(essai::LireFichier(cible), "garder");
    EXPECT_EQ(contenuDe(dossier), std::set<std::string>{"cle.txt"});
    // Under the limit the same save goes through.
    EXPECT_EQ(erreurDe(cible, std::string(10000, 'x')), "");
    EXPECT_EQ(essai::LireFichier(cible), std::string(10000, 'x'));
    fs::remove_all(dossier);
}

}  // namespace
}  // namespace morvane::app
