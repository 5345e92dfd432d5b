// Files a colleague, a spreadsheet or a script may hand over: each gets the
// system's own message or a sound table, never a crash.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "commun/erreurs.h"
#include "dataset/import.h"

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
    if (::geteuid() != 0) {
        EXPECT_EQ(message(ferme), refuse);
    } else {
        // Root reads everything: the reading is tried as "nobody", in a child process.
        const pid_t enfant = ::fork();
        ASSERT_GE(enfant, 0);
        if (enfant == 0) {
            const bool abandonne = ::setgid(65534) == 0 && ::setuid(65534) == 0;
            ::_exit(!abandonne ? 2 : message(ferme) == refuse ? 0 : 1);
        }
        int etat = 0;
        ASSERT_EQ(::waitpid(enfant, &etat, 0), enfant);
        ASSERT_TRUE(WIFEXITED(etat));
        EXPECT_EQ(WEXITSTATUS(etat), 0) << "1: another message; 2: could not become nobody";
    }
    fs::remove_all(dossier);
}

}  // namespace
}  // namespace morvane::dataset
