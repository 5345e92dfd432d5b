// Saving as a user expects whatever the path names: links, special files, permissions,
// owners, read-only folders, long names and racing saves. The window, --output and
// the exports share this routine.
#include "app/sauvegarde.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "commun/erreurs.h"
#include "support/processus_enfant.h"
#include "support/fichiers.h"
#include "support/message_erreur.h"

namespace morvane::app {
namespace {

namespace fs = std::filesystem;
using essai::DossierTemporaire;
using essai::LireFichier;

// Lists one level, without entering subfolders, so a folder's contents need a call of their own.
// Comparing the whole set is how the tests detect a temporary file left behind, and the set
// removes any dependence on the order of the directory.
std::set<std::string> noms(const fs::path& dossier) {
    std::set<std::string> r;
    for (const auto& e : fs::directory_iterator(dossier)) r.insert(e.path().filename().string());
    return r;
}

// Uses lstat, so a symbolic link is described itself and not its target. If the call fails, the
// structure stays zeroed and the type checks on it come out false.
struct stat etat(const fs::path& p) {
    struct stat s {};
    ::lstat(p.c_str(), &s);
    return s;
}

// The error of a save, "" when it succeeds.
std::string erreurDe(const fs::path& chemin, std::string_view octets) {
    // A successful save gives the text of Aucune below, which the tests compare with; an
    // ErreurCreation gives its message.
    return essai::MessageDe<ErreurCreation>([&] { EnregistrerOctets(chemin.string(), octets); });
}

// The path is quoted as the caller gave it, not as resolved through links: the loop of links below
// is reported under the name boucle1.
std::string refus(const fs::path& chemin, const std::string& cause) {
    return "Impossible de créer le fichier \"" + chemin.string() + "\". " + cause;
}

constexpr const char* Aucune = "(aucune erreur)";

TEST(EnregistrerOctets, AtraversLesLiensSymboliques) {
    const DossierTemporaire d;
    fs::create_directory(d / "cibles");
    // The old text is longer than the new ones, so a save that did not cut the file would leave a
    // visible tail.
    const fs::path cible = d.Ecrire("cibles/cle.txt", "ancien contenu, plus long");
    // The target is relative, and the system resolves it from the link's own folder, not from the
    // working directory. A save that follows the link by hand has to do the same.
    fs::create_symlink("cibles/cle.txt", d / "lien.txt");
    fs::create_symlink("lien.txt", d / "lien2.txt");  // a chain of links
    for (const char* lien : {"lien.txt", "lien2.txt"}) {
        SCOPED_TRACE(lien);
        EXPECT_EQ(erreurDe(d / lien, std::string("nouveau ") + lien), Aucune);
        EXPECT_EQ(LireFichier(cible), std::string("nouveau ") + lien);
        EXPECT_TRUE(fs::is_symlink(d / lien)) << "the link stays a link";
        EXPECT_EQ(fs::read_symlink(d / "lien.txt"), "cibles/cle.txt");
        // Both folders are listed, since a temporary file could be left beside the link or beside
        // the target.
        EXPECT_EQ(noms(d.chemin()), (std::set<std::string>{"cibles", "lien.txt", "lien2.txt"}));
        EXPECT_EQ(noms(d / "cibles"), std::set<std::string>{"cle.txt"});
    }
    // A link to nothing yet: the file is made where it points.
    fs::create_symlink("cibles/nouveau.txt", d / "pendant.txt");
    EXPECT_EQ(erreurDe(d / "pendant.txt", "créé"), Aucune);
    EXPECT_TRUE(fs::is_symlink(d / "pendant.txt"));
    EXPECT_EQ(LireFichier(d / "cibles/nouveau.txt"), "créé");
    // A loop of links is the system's error.
    fs::create_symlink("boucle2", d / "boucle1");
    fs::create_symlink("boucle1", d / "boucle2");
    EXPECT_EQ(erreurDe(d / "boucle1", "x"), refus(d / "boucle1", "Trop de liens symboliques dans le chemin."));
}

TEST(EnregistrerOctets, LienDurEcritSurPlace) {
    const DossierTemporaire d;
    const fs::path a = d.Ecrire("a.txt", "ancien contenu partagé");
    fs::create_hard_link(a, d / "b.txt");
    // Replacing the file by a rename would give a.txt a new inode and leave b.txt with the old
    // text. The same inode and a link count of 2 show that the file was written in place.
    const ino_t inode = etat(a).st_ino;
    // A shorter text, then a longer one, then none at all: writing in place must also cut the file
    // to its new length, down to zero bytes.
    for (const std::string texte : {"court", "un contenu nettement plus long que le premier", ""}) {
        EXPECT_EQ(erreurDe(a, texte), Aucune);
        EXPECT_EQ(LireFichier(a), texte);
        EXPECT_EQ(LireFichier(d / "b.txt"), texte) << "both names see the new text";
        EXPECT_EQ(etat(a).st_ino, inode);
        EXPECT_EQ(etat(a).st_nlink, 2u);
    }
    EXPECT_EQ(noms(d.chemin()), (std::set<std::string>{"a.txt", "b.txt"}));
}

// Opening a FIFO for writing normally blocks until a reader comes, so a plain open would hang the
// first save of this test.
TEST(EnregistrerOctets, FifoEcritDirectementSansAttendre) {
    const DossierTemporaire d;
    const fs::path fifo = d / "tube";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Nobody reads: refused at once, never replaced by a file.
    EXPECT_EQ(erreurDe(fifo, "clé"),
              refus(fifo, "Aucun programme ne lit ce fichier, ou son périphérique est absent."));
    EXPECT_TRUE(S_ISFIFO(etat(fifo).st_mode));

    // The reader must be open before the save, and O_NONBLOCK lets it open with no writer yet. The
    // short text then waits in the pipe's buffer, so one thread can save first and read after.
    const int lecteur = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(lecteur, 0);
    EXPECT_EQ(erreurDe(fifo, "clé par le tube"), Aucune);
    char tampon[64] = {};
    const ssize_t n = ::read(lecteur, tampon, sizeof tampon);
    ::close(lecteur);
    EXPECT_EQ(std::string(tampon, n > 0 ? static_cast<std::size_t>(n) : 0), "clé par le tube");
    EXPECT_TRUE(S_ISFIFO(etat(fifo).st_mode));
    EXPECT_EQ(noms(d.chemin()), std::set<std::string>{"tube"});
}

// Devices made in a folder of the test, so that a fault replaces nothing of the system's.
TEST(EnregistrerOctets, PeripheriquesEcritsDirectement) {
    const DossierTemporaire d;
    const fs::path nul = d / "null", plein = d / "full";
    if (::mknod(nul.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        ::mknod(plein.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "devices cannot be made here (not root)";
    // On a file system mounted nodev, mknod can succeed and the open still fail, so the device is
    // tried before the test relies on it.
    const int essai = ::open(nul.c_str(), O_WRONLY);
    if (essai < 0) GTEST_SKIP() << "devices cannot be opened here (nodev)";
    ::close(essai);
    EXPECT_EQ(erreurDe(nul, "vers nulle part"), Aucune);
    EXPECT_TRUE(S_ISCHR(etat(nul).st_mode));
    // Writes to this device fail with ENOSPC, which gives the full-disk message without filling a
    // disk.
    EXPECT_EQ(erreurDe(plein, "clé"), refus(plein, "Espace insuffisant sur le disque."));
    EXPECT_TRUE(S_ISCHR(etat(plein).st_mode));
    EXPECT_EQ(noms(d.chemin()), (std::set<std::string>{"full", "null"}));
}

TEST(EnregistrerOctets, ModeGardeNouveauFichierSelonLeMasque) {
    const DossierTemporaire d;
    const fs::path f = d.Ecrire("cle.txt", "ancien");
    ::chmod(f.c_str(), 0640);
    EXPECT_EQ(erreurDe(f, "nouveau"), Aucune);
    EXPECT_EQ(etat(f).st_mode & 07777, 0640u);
    EXPECT_EQ(LireFichier(f), "nouveau");

    // A new file starts from 0666, and 0666 without the bits of 027 is 0640. The mask belongs to
    // the whole process, so it is put back right after the save.
    const mode_t masque = ::umask(027);
    EXPECT_EQ(erreurDe(d / "neuf.txt", "neuf"), Aucune);
    ::umask(masque);
    EXPECT_EQ(etat(d / "neuf.txt").st_mode & 07777, 0640u);
}

// As an ordinary user: a file set read-only is refused; one in a folder set read-only
// is written in place; nothing is made in that folder.
TEST(EnregistrerOctets, DroitsDeLUtilisateur) {
    const DossierTemporaire d;
    // Others get the right to pass through the folder but not to list it, which is enough for the
    // other user to reach the files by path.
    fs::permissions(d.chemin(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::create_directory(d / "libre");
    fs::create_directory(d / "ferme");
    // Both files are written while their folders still accept new entries; ferme is closed to
    // writing only afterwards.
    const fs::path lecture = d.Ecrire("libre/lecture.txt", "protégé");
    const fs::path ecriture = d.Ecrire("ferme/cle.txt", "ancien contenu");
    ::chmod(lecture.c_str(), 0444);
    // Root gives the folders and files to nobody, so that the modes set here are the owner's. Left
    // to root, they would refuse ecriture for want of ownership rather than test the read-only
    // folder.
    if (::geteuid() == 0) {
        for (const fs::path& p : {d / "libre", d / "ferme", lecture, ecriture})
            ASSERT_EQ(::chown(p.c_str(), essai::Nobody, essai::Nogroup), 0);
    }
    ::chmod((d / "ferme").c_str(), 0555);

    const std::string refuse = refus(lecture, "Accès refusé.");
    // The comparison is made inside the lambda and comes out as 0 or 1, so the check itself stays
    // in the test.
    EXPECT_EQ(essai::CommeUnAutreUtilisateur([&] { return erreurDe(lecture, "écrasé") == refuse ? 0 : 1; }), 0);
    EXPECT_EQ(LireFichier(lecture), "protégé");
    EXPECT_EQ(essai::CommeUnAutreUtilisateur([&] { return erreurDe(ecriture, "nouveau") == Aucune ? 0 : 1; }), 0);
    EXPECT_EQ(LireFichier(ecriture), "nouveau");
    const std::string refuseNeuf = refus(d / "ferme/neuf.txt", "Accès refusé.");
    EXPECT_EQ(essai::CommeUnAutreUtilisateur([&] { return erreurDe(d / "ferme/neuf.txt", "x") == refuseNeuf ? 0 : 1; }), 0);
    EXPECT_EQ(noms(d / "ferme"), std::set<std::string>{"cle.txt"});
    EXPECT_EQ(noms(d / "libre"), std::set<std::string>{"lecture.txt"});
}

// Root replacing another user's file gives it back to its owner, mode and group kept.
TEST(EnregistrerOctets, ProprietaireEtGroupeGardes) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root saves over another user's file";
    const DossierTemporaire d;
    fs::permissions(d.chemin(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const fs::path f = d.Ecrire("cle.txt", "à nobody");
    ASSERT_EQ(::chown(f.c_str(), essai::Nobody, essai::Nogroup), 0);
    ASSERT_EQ(::chmod(f.c_str(), 0600), 0);
    EXPECT_EQ(erreurDe(f, "toujours à nobody"), Aucune);
    const struct stat s = etat(f);
    EXPECT_EQ(s.st_uid, essai::Nobody);
    EXPECT_EQ(s.st_gid, essai::Nogroup);
    EXPECT_EQ(s.st_mode & 07777, 0600u);
    // With mode 0600, a file left to root would shut its former owner out. The passage right given
    // to the folder above is needed for this read too.
    EXPECT_EQ(essai::CommeUnAutreUtilisateur([&] { return LireFichier(f) == "toujours à nobody" ? 0 : 1; }), 0)
        << "its owner can still read it";
    EXPECT_EQ(noms(d.chemin()), std::set<std::string>{"cle.txt"});
}

// The temporary name never makes a legal name too long.
TEST(EnregistrerOctets, NomsLongs) {
    const DossierTemporaire d;
    // A file name may have 255 bytes on the usual Linux file systems. From 248, a suffix of more
    // than 7 bytes added to the name would pass that limit. The first save creates the file and
    // the second replaces it.
    for (std::size_t longueur : {248u, 250u, 255u}) {
        const fs::path f = d / std::string(longueur, 'n');
        EXPECT_EQ(erreurDe(f, "neuf"), Aucune) << longueur;
        EXPECT_EQ(erreurDe(f, "remplacé"), Aucune) << longueur;
        EXPECT_EQ(LireFichier(f), "remplacé");
    }
    const fs::path tropLong = d / std::string(256, 'n');
    EXPECT_EQ(erreurDe(tropLong, "x"), refus(tropLong, "Le nom du fichier est trop long."));
    EXPECT_EQ(noms(d.chemin()).size(), 3u);
}

// Each save is complete or absent: racing saves leave one of the texts, whole.
TEST(EnregistrerOctets, CentEnregistrementsConcurrents) {
    const DossierTemporaire d;
    const fs::path f = d / "cle.txt";
    std::vector<std::string> textes;
    // Letters repeat after 26 texts but the lengths all differ, from 1000 to 10603, so a file that
    // mixes two saves equals none of the texts.
    for (int i = 0; i < 100; ++i) textes.push_back(std::string(1000 + 97 * i, static_cast<char>('A' + i % 26)));
    std::vector<std::thread> fils;
    // Sized before the threads start: each one writes its own element, and the vector never moves
    // under them. The checks wait for the joins.
    std::vector<std::string> erreurs(textes.size());
    for (std::size_t i = 0; i < textes.size(); ++i)
        fils.emplace_back([&, i] { erreurs[i] = erreurDe(f, textes[i]); });
    for (std::thread& t : fils) t.join();
    for (const std::string& e : erreurs) EXPECT_EQ(e, Aucune);
    const std::string final = LireFichier(f);
    // Prints the size rather than the text, which can exceed 10,000 characters.
    EXPECT_NE(std::find(textes.begin(), textes.end(), final), textes.end()) << final.size();
    EXPECT_EQ(noms(d.chemin()), std::set<std::string>{"cle.txt"});
}

TEST(EnregistrerTexte, CompteLesCaracteresRemplaces) {
    const DossierTemporaire d;
    EXPECT_EQ(EnregistrerTexte((d / "a.txt").string(), "Łódź → α\r\n").caracteresRemplaces, 3u);
    // The three counted are Ł, ź and α. The ó exists in Windows-1252 as F3, and the arrow is
    // written as -> without being counted. The literal is split after F3 because d is also a
    // hexadecimal digit and would be read as part of the escape.
    EXPECT_EQ(LireFichier(d / "a.txt"), "?\xF3" "d? -> ?\r\n");
    EXPECT_EQ(EnregistrerTexte((d / "b.txt").string(), "Łódź", "UTF-8").caracteresRemplaces, 0u);
    // No replacement gives an empty text, so there is nothing to show; one and several take
    // different sentences, as the French agreement requires.
    EXPECT_EQ(TexteCaracteresRemplaces(0), "");
    EXPECT_EQ(TexteCaracteresRemplaces(1), "1 caractère absent de Windows-1252 a été remplacé par « ? ».");
    EXPECT_EQ(TexteCaracteresRemplaces(3), "3 caractères absents de Windows-1252 ont été remplacés par « ? ».");
}

}  // namespace
}  // namespace morvane::app
