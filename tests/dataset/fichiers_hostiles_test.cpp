// Files a colleague, a spreadsheet or a script may hand over: each gets the
// system's own message or a sound table, never a crash.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "commun/erreurs.h"
#include "dataset/import.h"
#include "support/processus_enfant.h"
#include "support/fichiers.h"
#include "support/message_erreur.h"

namespace morvane::dataset {
namespace {

namespace fs = std::filesystem;
const text::Regional fr{",", "fr"};

std::string erreurDe(const std::string& contenu) {
    Dataset ds;
    try {
        ImporterOctets(ds, contenu, fr);
    } catch (const Erreur& e) {
        return e.what();
    }
    return "";
}

TEST(FichiersHostiles, ContenusSansTable) {
    const struct {
        std::string nom, contenu, message;
    } cas[] = {
        {"vide", "", "Index de liste hors limites (0)"},
        {"BOM seul", "\xEF\xBB\xBF", "Index de liste hors limites (0)"},
        {"CR seul", "\r", "Index de liste hors limites (0)"},
        {"CR répétés", "\r\r\r", "Index de liste hors limites (0)"},
        {"NUL seuls", std::string(1000, '\0'), "Index de liste hors limites (0)"},
        {"BOM UTF-16 seul", "\xFF\xFE", "Index de liste hors limites (0)"},
        {"genre seul", "genre\r\n", "Index de liste hors limites (1)"},
        {"ligne vide après l'en-tête", "genre;espece;a;b;c\r\n\r\nA;b;1;2;3", "Index de liste hors limites (0)"},
    };
    for (const auto& c : cas) EXPECT_EQ(erreurDe(c.contenu), c.message) << c.nom;
}

TEST(FichiersHostiles, GuillemetsJamaisFermes) {
    Dataset ds;
    const auto r = ImporterOctets(ds, "genre;espece;\"a;b;c\n\"A;\"b;\"1;2;3\n", fr);
    EXPECT_EQ(r.rejet, std::optional<std::string>(MessageColonnes));  // the header is one quoted field
    ImporterOctets(ds, "genre;espece;a;b;c\nA;\"b;1;2;3\nA;\"b;\"1,5;\"2\n", fr);
    ASSERT_EQ(ds.specimens.size(), 2u);
    EXPECT_EQ(ds.specimens[0].espece, "A b;1;2;3");  // the rest of the line is one field
    EXPECT_TRUE(ds.specimens[0].caracteres.empty());
    EXPECT_EQ(ds.specimens[1].espece, "A b;1,5");
    EXPECT_EQ(ds.specimens[1].caracteres, (std::vector<double>{2}));
    // A whole line in one unterminated quote is a line of one field.
    EXPECT_EQ(erreurDe("genre;espece;a;b;c\n\"A;b;1;2;3\n"), "Index de liste hors limites (1)");
}

TEST(FichiersHostiles, EncodagesEtEtiquettes) {
    Dataset ds;
    // UTF-16 with a byte-order mark is read as UTF-16, in either byte order.
    const std::u16string texte = u"genre;espece;a;b;c\r\nÉrable;sycomore;1,5;2;3\r\n";
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    for (char16_t u : texte) {
        le += static_cast<char>(u & 0xFF);
        le += static_cast<char>(u >> 8);
        be += static_cast<char>(u >> 8);
        be += static_cast<char>(u & 0xFF);
    }
    for (const std::string& octets : {le, be}) {
        ImporterOctets(ds, octets, fr);
        ASSERT_EQ(ds.specimens.size(), 1u);
        EXPECT_EQ(ds.specimens[0].espece, "Érable sycomore");
        EXPECT_EQ(ds.specimens[0].caracteres[0], 1.5);
    }
    // Latin-1 bytes are not UTF-8: each becomes U+FFFD, in labels and in names.
    ImporterOctets(ds, "genre;espece;Long\xE9;b;c\n\xC9rable;x;1;2;3\n", fr);
    EXPECT_EQ(ds.mesures[0], "Long\xEF\xBF\xBD");
    EXPECT_EQ(ds.specimens[0].espece, "\xEF\xBF\xBDrable x");
    // Case merges species in the list; a no-break space does not.
    ImporterOctets(ds, "genre;espece;a;b;c\nQuercus;robur;1;;\nQUERCUS;ROBUR;2;;\nQuercus;\xC2\xA0robur;3;;\n", fr);
    EXPECT_EQ(ds.SpeciesList, (std::vector<std::string>{"Quercus robur", "Quercus \xC2\xA0robur"}));
}

TEST(FichiersHostiles, NombresExtremes) {
    Dataset ds;
    ImporterOctets(ds, "genre;espece;a;b;c;d;e\nA;b;1e999999999;-0;0,0000000000000000001;1e-400;-1,0\n", fr);
    const auto& v = ds.specimens[0].caracteres;
    EXPECT_EQ(v[0], -1);
    EXPECT_EQ(v[1], 0);
    EXPECT_TRUE(std::signbit(v[1]));
    EXPECT_EQ(v[2], 1e-19);
    EXPECT_EQ(v[3], 0);
    EXPECT_EQ(v[4], -1);  // exactly -1: unknown in the specimen, a value of the range
    EXPECT_EQ(ds.min_[0][4], -1);
}

TEST(FichiersHostiles, FichiersIllisibles) {
    const fs::path dossier = fs::temp_directory_path() / ("morvane_hostile_" + std::to_string(::getpid()));
    fs::create_directories(dossier);
    Dataset ds;
    const auto message = [&](const fs::path& p) {
        try {
            ProcessCSVFile(ds, p.string(), fr);
        } catch (const ErreurOuverture& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_EQ(message(dossier),
              "Impossible d'ouvrir le fichier \"" + dossier.string() + "\". Le chemin désigne un dossier et non un fichier.");
    // Chosen, then gone before it is read.
    const fs::path parti = dossier / "parti.csv";
    std::ofstream(parti) << "genre;espece;a;b;c\n";
    fs::remove(parti);
    EXPECT_EQ(message(parti), "Impossible d'ouvrir le fichier \"" + parti.string() + "\". Le fichier spécifié est introuvable.");
    // A relative name is reported by its full path.
    EXPECT_EQ(message("absent-relatif.csv"), "Impossible d'ouvrir le fichier \"" +
                                                 (fs::current_path() / "absent-relatif.csv").string() +
                                                 "\". Le fichier spécifié est introuvable.");
    const fs::path ferme = dossier / "ferme.csv";
    std::ofstream(ferme) << "genre;espece;a;b;c\n";
    fs::permissions(ferme, fs::perms::none);
    const std::string refuse = "Impossible d'ouvrir le fichier \"" + ferme.string() + "\". Accès refusé.";
    EXPECT_EQ(essai::CommeUnAutreUtilisateur([&] { return message(ferme) == refuse ? 0 : 1; }), 0)
        << "1: another message; 125: could not become nobody";
    fs::remove_all(dossier);
}

// What is not a regular file is refused at once, before any reading: a FIFO without a
// writer never blocks, /dev/zero is never read for gigabytes.
TEST(FichiersHostiles, FichiersSpeciauxRefusesSansAttendre) {
    const essai::DossierTemporaire d;
    const fs::path tube = d / "tube.csv";
    ASSERT_EQ(::mkfifo(tube.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", d / "zero.csv");
    ::alarm(60);  // a blocked open or an endless read ends the test
    for (const fs::path& p : {tube, fs::path("/dev/zero"), fs::path("/dev/urandom"), fs::path("/dev/null"), d / "zero.csv"}) {
        Dataset ds;
        EXPECT_EQ(essai::MessageDe<ErreurOuverture>([&] { ProcessCSVFile(ds, p.string(), fr); }),
                  "Impossible d'ouvrir le fichier \"" + p.string() + "\". Ce n'est pas un fichier ordinaire.");
        EXPECT_TRUE(ds.csv.empty());
    }
    ::alarm(0);
    // A link to a regular file is read as the file.
    d.Ecrire("vrai.csv", "genre;espece;a;b;c\nA;b;1;2;3\n");
    fs::create_symlink("vrai.csv", d / "lien.csv");
    Dataset ds;
    EXPECT_FALSE(ProcessCSVFile(ds, (d / "lien.csv").string(), fr).rejet);
    EXPECT_EQ(ds.specimens.size(), 1u);
}

// A table whose import cannot fit in the memory left is refused with what it would
// take, before the table takes it: here under an address-space limit (ulimit -v).
TEST(FichiersHostiles, ImportTropGrandPourLaMemoireRefuse) {
    const essai::DossierTemporaire d;
    std::string contenu = "genre;espece;a;b;c\n";
    for (int i = 0; i < 2'000'000; ++i) contenu += ";;;\n";
    const fs::path f = d.Ecrire("court.csv", contenu);
    const std::uint64_t besoin = MemoireImport(contenu);
    EXPECT_GT(besoin, 120'000'000u) << "about 70 bytes a line";
    const std::string debut = "Impossible d'ouvrir le fichier \"" + f.string() + "\". Mémoire insuffisante pour ce fichier : il faudrait environ ";
    const int code = essai::DansUnEnfant([&] {
        std::ifstream statm("/proc/self/statm");
        std::uint64_t pages = 0;
        statm >> pages;
        const rlim_t pris = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
        const rlimit limite{pris + (64u << 20), pris + (64u << 20)};  // 64 MB more, far below the need
        if (::setrlimit(RLIMIT_AS, &limite) != 0) return 3;
        Dataset ds;
        const std::string message = essai::MessageDe<ErreurOuverture>([&] { ProcessCSVFile(ds, f.string(), fr); });
        if (message.rfind(debut, 0) != 0 || message.find(" Mo sont disponibles.") == std::string::npos) return 1;
        return ds.specimens.empty() ? 0 : 2;
    });
    EXPECT_EQ(code, 0) << "1: another message; 2: a table was built; 3: no limit set";
}

}  // namespace
}  // namespace morvane::dataset
