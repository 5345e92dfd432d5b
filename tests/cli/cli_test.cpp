// These tests run morvane-cli as a user does and check its output, messages and exit status.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli/executer.h"
#include "support/fichiers.h"
#include "support/table_generee.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

// Arguments reach the program through a shell, which is why paths carry their own single quotes: a
// source directory with spaces stays one word. The same string can follow a "<" or a "cat" in the
// standard input tests. The quotes are part of the value, so it cannot be handed to a file
// function as it is.
const std::string iris = "'" MORVANE_SOURCE_DIR "/examples/iris.csv'";

// Fichier writes a specimen file of its own and gives it as a quoted argument.
class Fichier {
public:
    // The name is the same for each specimen file, so two of these objects in one test stay apart
    // by their directories alone. The content is written as given, with no line end added; an
    // empty string makes an empty file.
    explicit Fichier(const std::string& contenu) : m_chemin(m_dossier.Ecrire("table.csv", contenu)) {}
    std::string arg() const { return "'" + m_chemin.string() + "'"; }

private:
    // Declared before the path because members are initialised in declaration order and the path
    // comes from a call on this directory. The object must also outlive each run that uses arg(),
    // so tests keep it in a named variable.
    essai::DossierTemporaire m_dossier;
    fs::path m_chemin;
};

TEST(Cli, ResumeDIris) {
    // No separator is given, so the decimal comma of the table must be understood by default. The
    // whole output is compared, which fixes the order of the lines and their final line end as
    // well as the counts.
    const Sortie s = executer("summary " + iris);
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.out,
              "Spécimens : 150\nEspèces : 3\nCaractères : 4\nCaractères utilisables : 4\n"
              "Valeurs non numériques lues comme inconnues : 0\n");
}

TEST(Cli, SeparateurDecimalDeLaLigneDeCommande) {
    const Sortie s = executer("summary " + iris + " --decimal-separator .");
    EXPECT_EQ(s.code, 0);
    // The count is 150 specimens times 4 characters, so each measurement of the table becomes
    // unknown once the point replaces the comma. The exit status stays 0: unreadable values are
    // reported, not refused.
    EXPECT_NE(s.out.find("Valeurs non numériques lues comme inconnues : 600"), std::string::npos) << s.out;
}

TEST(Cli, EcartsUtilisablesIntervalle) {
    // Two species with holes chosen to differ: L is known everywhere, l is missing for Rosa
    // canina, and H is missing for both specimens of Rosa alba.
    Fichier f("genre;espece;L;l;H\nRosa;alba;20;1,5;\nRosa;alba;30;1,9;\nRosa;canina;10;;7\n");
    // Empty cells take no part in the gaps. The expected figures agree with the median of the
    // known values divided by 15: 20 / 15 = 1,333 for L, 1,7 / 15 = 0,113 for l, and 7 / 15 =
    // 0,467 for H.
    EXPECT_EQ(executer("gaps " + f.arg()).out, "L\t1,333\nl\t0,113\nH\t0,467\n");
    // A character is usable when each species has at least one known value for it, which leaves L.
    // The first column is its index, counted from 0 after the two name columns.
    EXPECT_EQ(executer("usable " + f.arg()).out, "0\tL\n");
    // The character may be given by its title or, as in the next call, by its index. The species
    // name is matched without regard to case.
    EXPECT_EQ(executer("interval " + f.arg() + " --character l --species 'rosa ALBA'").out, "[1,5 ; 1,9]\n");
    // Index 2 is H, which has no value for Rosa alba. The interval is then printed with its bounds
    // inverted, INF before -INF, and the run still counts as a success.
    EXPECT_EQ(executer("interval " + f.arg() + " --character 2 --species 'Rosa alba'").out, "[INF ; -INF]\n");
    const Sortie inconnu = executer("interval " + f.arg() + " --character X --species 'Rosa alba'");
    EXPECT_EQ(inconnu.code, 1);
    EXPECT_EQ(inconnu.err, "Caractère inconnu : X.\n");
}

// As in the window, the import read the table and then the usable characters failed on
// a short line. The ranges are there, and the interval shows them after the message.
TEST(Cli, IntervalleApresEchecDesCaracteresUtilisables) {
    Fichier f("genre;espece;a;b;c\nA;b;1;2;3\nA;c;1\nA;b;4;;\n");
    const Sortie s = executer("interval " + f.arg() + " --character a --species 'a b'");
    // The status is 0 even though the error output is not empty: for this verb the interval was
    // obtained, and that decides. The summary of the same file, below, ends with 2.
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.out, "[1 ; 4]\n");
    EXPECT_EQ(s.err, "Erreur : \nArgument hors limites\nImport impossible, ligne 3 : 3 champs au lieu de 5.\n");
    EXPECT_EQ(executer("summary " + f.arg()).code, 2);
    // A rejected file has no table: the interval stops there.
    Fichier rejete("genre;Espece;a;b;c\nA;b;1;2;3\n");
    // The capital in "Espece" is enough for the rejection: headings are compared with case, unlike
    // the species names given to --species.
    EXPECT_EQ(executer("interval " + rejete.arg() + " --character a --species 'A b'").code, 2);
}

// A number too large for a double is not a number: the cell is unknown, and --gaps refuses it.
TEST(Cli, NombreTropGrandPourUnDouble) {
    // The largest double is about 1,7976931348623157E308. Rounded up at its fifteenth digit, as
    // here, it goes just past that limit, while the full form used at the end of the test stays
    // within it.
    Fichier f("genre;espece;a;b;c\nA;a;1,79769313486232E308;1;1\n");
    // The lone value of a is unknown, so a drops out of the usable characters. The others keep
    // their indices in the table, 1 and 2; they are not numbered again from 0.
    EXPECT_EQ(executer("usable " + f.arg()).out, "1\tb\n2\tc\n");
    EXPECT_EQ(executer("interval " + f.arg() + " --character 0 --species 'A a'").out, "[INF ; -INF]\n");
    EXPECT_EQ(executer("summary " + f.arg()).out.find("inconnues : 1\n") != std::string::npos, true);
    std::string table = "genre;espece;a;b;c\n";
    // Ten rows, five of each species, are the least that a key accepts. With fewer, the tree runs
    // below would stop with status 3 before showing anything about the gaps.
    for (int i = 0; i < 10; ++i) table += i % 2 ? "A;a;1;2;3\n" : "B;b;1,05;6;7\n";
    Fichier dix(table);
    // The two runs differ by the first gap alone. The overflowing one is an error in the command
    // line, hence 1; the largest double is an ordinary gap, hence 0.
    EXPECT_EQ(executer("tree " + dix.arg() + " --gaps '1,79769313486232E308;0;0'").code, 1);
    EXPECT_EQ(executer("tree " + dix.arg() + " --gaps '1,7976931348623157E308;0;0'").code, 0);
}

TEST(Cli, EchecsEtCodesDeSortie) {
    // An empty err means that the message is not compared, not that none is expected. Status 2
    // goes with a file that cannot be read and 1 with a command line that is refused.
    const struct {
        std::string arguments;
        int code;
        std::string err;
    } cas[] = {
        {"summary /nonexistent/table.csv", 2,
         "Erreur : \nImpossible d'ouvrir le fichier \"/nonexistent/table.csv\". Le fichier spécifié est "
         "introuvable.\n"},
        {"summary /", 2,
         "Erreur : \nImpossible d'ouvrir le fichier \"/\". Le chemin désigne un dossier et non un fichier.\n"},
        {"frobnicate " + iris, 1, ""},
        {"summary", 1, ""},
        {"key " + iris + " --method id3", 1, ""},
    };
    for (const auto& c : cas) {
        const Sortie s = executer(c.arguments);
        EXPECT_EQ(s.code, c.code) << c.arguments;
        if (!c.err.empty()) {
            EXPECT_EQ(s.err, c.err) << c.arguments;
        }
        // A failed run must leave standard output empty, so that a script reading it never takes a
        // message or half a result for data.
        EXPECT_TRUE(s.out.empty()) << c.arguments;
    }
}

TEST(Cli, FichiersVidesBinairesEtRejetes) {
    // The binary case gives its length, 4, because its first byte is NUL: built from the literal
    // alone, the string would end there and repeat the empty case. The heading cases need five
    // columns, the two names and at least three characters; the last case counts lines from 1,
    // heading included.
    const struct {
        std::string contenu;
        std::string err;
    } cas[] = {
        {"", "Erreur : \nIndex de liste hors limites (0)\nImport impossible : le fichier est vide.\n"},
        {std::string("\0\x01\x02\xFF", 4),
         "Erreur : \nIndex de liste hors limites (0)\nImport impossible : le fichier est vide.\n"},
        {"nom;x\n", "Erreur le titre de la première colonne doit être \"genre\" et le titre de la deuxième colonne "
                    "doit être \"espece\" !\nErreur : \nArgument hors limites\nImport impossible, ligne 1 : le titre "
                    "de la première colonne est « nom » au lieu de « genre ».\n"},
        {"genre;espece;a;b\nA;b;1;2\n", "Erreur le CSV doit avoir minimum 5 colonnes !\nErreur : \nArgument hors "
                                        "limites\nImport impossible, ligne 1 : 4 colonnes au lieu d'au moins 5.\n"},
        {"genre;espece;a;b;c\nA;b;1;2;3\nA\n", "Erreur : \nIndex de liste hors limites (1)\nImport impossible, ligne "
                                               "3 : 1 champ au lieu de 5.\n"},
    };
    for (const auto& c : cas) {
        Fichier f(c.contenu);
        const Sortie s = executer("summary " + f.arg());
        EXPECT_EQ(s.code, 2);
        // The messages are compared whole, in order: what the table reader says, then the error,
        // then the line that explains where the import stopped. The singular "1 champ" is part of
        // what is checked.
        EXPECT_EQ(s.err, c.err);
    }
}

TEST(Cli, MoinsDeDixSpecimens) {
    std::string table = "genre;espece;a;b;c\n";
    // Nine rows are one below the minimum of 10. The rows are all alike, which does not matter:
    // the count is refused before any question of separating species.
    for (int i = 0; i < 9; ++i) table += "A;b;1;2;3\n";
    Fichier f(table);
    for (const char* commande : {"tree ", "key ", "report "}) {
        const Sortie s = executer(commande + f.arg());
        // Status 3 is kept apart from 1 and 2: the command line is right and the file is readable,
        // but the table is too small for a key.
        EXPECT_EQ(s.code, 3);
        EXPECT_EQ(s.err, "Erreur ! Il faut au minimum 10 spécimens !\n");
    }
}

TEST(Cli, SpecimenTropCourtPourLeTest) {
    // The first line is short, so the import only checks character 0; C4.5 then
    // meets the other short line in a node whose first specimen is complete.
    std::string table = "genre;espece;a;b;c\nA;a;5\n";
    // With the short first row and the three rows added below, the table has 12 specimens, above
    // the minimum of 10. On a, the species A has 5 while B and C have 7, so b and c are needed to
    // part B from C, and the last B row lacks both.
    for (int i = 0; i < 4; ++i) table += "A;a;5;1;1\nB;b;7;1;1\n";
    table += "C;c;7;5;5\nC;c;7;5;5\nB;b;7\n";
    Fichier f(table);
    const Sortie c45 = executer("tree " + f.arg() + " --method c45");
    // The status is 1, not 2: the import accepted the file and the failure comes later, in the
    // build. Standard output stays empty, so no part of a tree is printed before the failure.
    EXPECT_EQ(c45.code, 1);
    EXPECT_EQ(c45.err, "Argument hors limites.\n");  // The window's error report shows it so.
    EXPECT_TRUE(c45.out.empty());
    EXPECT_EQ(executer("key " + f.arg() + " --method c45").code, 1);
    // The same file gives a tree with CART. The outcome depends on the method, so a change that
    // makes both succeed or both fail breaks this test.
    EXPECT_EQ(executer("tree " + f.arg() + " --method cart").code, 0);
}

TEST(Cli, ArbreEtEcartsDonnes) {
    std::string table = "genre;espece;a;b;c\n";
    // Species A has a = 1 and B has a = 1,05, a difference of 0,05 that depends on the gap, while
    // b (2 against 6) and c (3 against 7) are far apart. Changing these values would move the
    // expected trees below.
    for (int i = 0; i < 10; ++i) table += i % 2 ? "A;a;1;2;3\n" : "B;b;1,05;6;7\n";
    Fichier f(table);
    // The default gap of a (0,1) refuses 1 | 1,05; a gap of 0 accepts it and a comes first.
    EXPECT_EQ(executer("tree " + f.arg()).out, "0\ttest\t1\t2\n1\tfeuille\tA a\n1\tfeuille\tB b\n");
    // Each line gives the depth, then either "test" with the character's index and threshold, or
    // "feuille" with the species. The threshold is the largest value of the left side, here 1, and
    // the left leaf comes first. The gaps mix "0.1" and "0,1" on purpose: both separators are
    // accepted.
    EXPECT_EQ(executer("tree " + f.arg() + " --gaps '0;0.1;0,1'").out, "0\ttest\t0\t1\n1\tfeuille\tA a\n1\tfeuille\tB b\n");
    // There must be one gap per character: two for a table of three characters are refused.
    EXPECT_EQ(executer("tree " + f.arg() + " --gaps '0;0'").code, 1);
    // The entry is named and quoted as the user typed it.
    EXPECT_EQ(executer("tree " + f.arg() + " --gaps 'x;0;0'").err,
              "morvane-cli : --gaps : l'écart n° 1 (caractère « a ») n'est pas un nombre : « x »\n"
              "(morvane-cli tree --help pour l'aide)\n");
    // Either separator is accepted, but not both in one number: "1.000,5" is not read as a
    // thousand and a half. The entry is counted from 1 in the message, unlike the indices of the
    // tree.
    EXPECT_EQ(executer("tree " + f.arg() + " --gaps '0;1.000,5;0'").err,
              "morvane-cli : --gaps : l'écart n° 2 (caractère « b ») n'est pas un nombre : « 1.000,5 »\n"
              "(morvane-cli tree --help pour l'aide)\n");
}

TEST(Cli, CleEnregistreeEnWindows1252) {
    const essai::DossierTemporaire dossier;
    const fs::path sortie = dossier / "cle.txt";
    // No encoding is given, so this run shows the default for a text key saved to a file. The
    // second run, without --output, gives the same key on standard output for comparison.
    const Sortie s = executer("key " + iris + " --output '" + sortie.string() + "'");
    EXPECT_EQ(s.code, 0);
    const std::string octets = essai::LireFichier(sortie);
    const std::string affiche = executer("key " + iris).out;
    // Windows-1252 has no arrow character, so the file has "-> " where standard output has the
    // three UTF-8 bytes of U+2192. The accented letter does exist there, as the single byte E9.
    EXPECT_NE(octets.find("-> "), std::string::npos);
    EXPECT_NE(octets.find("1: Longueur du p\xE9tale"), std::string::npos) << octets;
    EXPECT_NE(affiche.find("\xE2\x86\x92 "), std::string::npos);
    // Line ends are CR LF on standard output too, not just in the saved file.
    EXPECT_NE(affiche.find("\r\n"), std::string::npos);
}

// The exports of the iris key match the golden cases' files. They are in UTF-8 on standard
// output and in a file, whatever --encoding says.
TEST(Cli, ExportsDeLaCleIris) {
    const std::string golden = MORVANE_SOURCE_DIR "/tests/golden/";
    const struct {
        std::string options, attendu;
    } cas[] = {
        {"--no-grouping --format html", "export_iris_cart_cle/expected.html"},
        {"--no-grouping --format svg", "export_iris_cart_cle/expected.svg"},
        {"--no-grouping --format dot", "export_iris_cart_cle/expected.dot"},
        {"--method c45 --no-grouping --format html-tree", "export_iris_c45_arbre/expected.html"},
        {"--method c45 --no-grouping --format svg", "export_iris_c45_arbre/expected.svg"},
    };
    const essai::DossierTemporaire dossier;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.options);
        const std::string attendu = essai::LireFichier(golden + c.attendu);
        // Stops the test if the expected file is missing or empty. Without this, an empty output
        // would compare equal to an empty expectation and the case would pass.
        ASSERT_FALSE(attendu.empty());
        // The date is fixed so that the export can be compared byte for byte with a stored file,
        // whatever day the test runs.
        const Sortie s = executer("key " + iris + " --date 2025-12-15 " + c.options);
        EXPECT_EQ(s.code, 0) << s.err;
        // The comparison is made inside EXPECT_TRUE so that a difference is reported as a plain
        // failure; EXPECT_EQ would print both documents in full. SCOPED_TRACE names the options
        // concerned.
        EXPECT_TRUE(s.out == attendu);
        // The path is the same at each turn of the loop, so every run after the first also has to
        // replace the content of a longer or shorter earlier export completely.
        const fs::path fichier = dossier / "export";
        const Sortie f = executer("key " + iris + " --date 2025-12-15 --encoding cp1252 --output '" + fichier.string() +
                                  "' " + c.options);
        EXPECT_EQ(f.code, 0) << f.err;
        EXPECT_TRUE(f.out.empty());
        EXPECT_TRUE(essai::LireFichier(fichier) == attendu);
    }
}

TEST(Cli, AideDeChaqueCommande) {
    const struct {
        const char* commande;
        std::vector<const char*> options;  // Each appears in the verb's help.
    } cas[] = {
        {"summary", {"FICHIER", "--decimal-separator"}},
        {"gaps", {"FICHIER", "--decimal-separator"}},
        {"usable", {"FICHIER", "--decimal-separator"}},
        {"interval", {"FICHIER", "--character", "--species", "--decimal-separator"}},
        {"tree", {"FICHIER", "--method", "--no-grouping", "--gaps", "--threads"}},
        {"key",
         {"FICHIER", "--method", "--no-grouping", "--gaps", "--threads", "--format", "html-tree", "--date",
          "--no-equivalents", "--output", "--encoding"}},
        {"report",
         {"FICHIER", "--method", "--no-grouping", "--gaps", "--threads", "--no-equivalents", "--json",
          "--decimal-separator"}},
        {"identify", {"FICHIER", "--specimens", "--method", "--no-grouping", "--gaps", "--threads", "--json"}},
        {"validate", {"FICHIER", "--folds", "--seed", "--method", "--no-grouping", "--gaps", "--threads", "--json"}},
    };
    const Sortie generale = executer("--help");
    EXPECT_EQ(generale.code, 0);
    EXPECT_TRUE(generale.err.empty());
    EXPECT_NE(generale.out.find("Usage : morvane-cli"), std::string::npos) << generale.out;
    for (const auto& c : cas) {
        // The two spaces before and the one after tie the match to a verb's entry in the list; the
        // bare word "key" could turn up anywhere in the text.
        EXPECT_NE(generale.out.find(std::string("  ") + c.commande + " "), std::string::npos) << c.commande;
        // The last form puts --help after a complete command line: help wins over the work the
        // line would otherwise do, and the output is the help text with status 0.
        for (const std::string& aide : {std::string(" --help"), std::string(" -h"), " " + iris + " --help"}) {
            const Sortie s = executer(c.commande + std::string(aide));
            EXPECT_EQ(s.code, 0) << c.commande << aide;
            EXPECT_TRUE(s.err.empty()) << c.commande << aide;
            EXPECT_NE(s.out.find(std::string("Usage : morvane-cli ") + c.commande + " "), std::string::npos) << s.out;
            EXPECT_NE(s.out.find("Codes de sortie : 0 réussite"), std::string::npos) << s.out;
            // The words are looked for as plain substrings, so this shows that an option is
            // mentioned, not how it is described. An option added to a verb is not covered until
            // it is added to the table above.
            for (const char* o : c.options) EXPECT_NE(s.out.find(o), std::string::npos) << c.commande << " " << o;
        }
    }
    // A verb's help lists its own options only.
    EXPECT_EQ(executer("summary --help").out.find("--method"), std::string::npos);
    EXPECT_EQ(executer("tree --help").out.find("--output"), std::string::npos);
}

TEST(Cli, LignesDeCommandeRefusees) {
    // Each refusal is two lines: the reason, then where to find help. The help named is the verb's
    // own when a known verb is found, even after a bad option as in "--frob summary", and the
    // general one when the verb is missing or unknown. The date 2025-02-30 has the right shape but
    // is no day of the calendar, so the form alone is not enough.
    const struct {
        std::string arguments, err;
    } cas[] = {
        {"", "morvane-cli : il faut une commande\n(morvane-cli --help pour l'aide)\n"},
        {"frobnicate " + iris, "morvane-cli : commande inconnue : frobnicate\n(morvane-cli --help pour l'aide)\n"},
        {"--frob summary " + iris, "morvane-cli : option inconnue : --frob\n(morvane-cli summary --help pour l'aide)\n"},
        {"summary", "morvane-cli : il manque l'argument FICHIER\n(morvane-cli summary --help pour l'aide)\n"},
        {"summary " + iris + " autre.csv",
         "morvane-cli : argument en trop : autre.csv\n(morvane-cli summary --help pour l'aide)\n"},
        {"key " + iris + " --frob", "morvane-cli : option inconnue : --frob\n(morvane-cli key --help pour l'aide)\n"},
        {"summary " + iris + " --method c45",
         "morvane-cli : option inconnue : --method\n(morvane-cli summary --help pour l'aide)\n"},
        {"tree " + iris + " --output x.txt",
         "morvane-cli : option inconnue : --output\n(morvane-cli tree --help pour l'aide)\n"},
        {"key " + iris + " --method", "morvane-cli : l'option --method attend une valeur\n(morvane-cli key --help pour l'aide)\n"},
        {"key " + iris + " --method id3", "morvane-cli : --method attend cart ou c45\n(morvane-cli key --help pour l'aide)\n"},
        {"key " + iris + " --format pdf",
         "morvane-cli : --format attend key, tree, html, html-tree, svg ou dot\n(morvane-cli key --help pour l'aide)\n"},
        {"key " + iris + " --format html --date 2025-02-30",
         "morvane-cli : --date attend une date AAAA-MM-JJ : 2025-02-30\n(morvane-cli key --help pour l'aide)\n"},
        {"key " + iris + " --format html --date 15/12/2025",
         "morvane-cli : --date attend une date AAAA-MM-JJ : 15/12/2025\n(morvane-cli key --help pour l'aide)\n"},
        {"key " + iris + " --encoding latin1",
         "morvane-cli : --encoding attend cp1252 ou utf-8\n(morvane-cli key --help pour l'aide)\n"},
        {"tree " + iris + " --threads 0",
         "morvane-cli : --threads attend un nombre de fils entier et positif\n(morvane-cli tree --help pour l'aide)\n"},
        {"key " + iris + " --threads deux",
         "morvane-cli : --threads attend un nombre de fils entier et positif\n(morvane-cli key --help pour l'aide)\n"},
        {"interval " + iris + " --species 'Iris setosa'",
         "morvane-cli : l'option --character est obligatoire\n(morvane-cli interval --help pour l'aide)\n"},
    };
    for (const auto& c : cas) {
        // The first case passes no argument at all. Whatever the reason, the status is 1 and
        // standard output stays empty; the help text itself is not printed, just the way to ask
        // for it.
        const Sortie s = executer(c.arguments);
        EXPECT_EQ(s.code, 1) << c.arguments;
        EXPECT_EQ(s.err, c.err) << c.arguments;
        EXPECT_TRUE(s.out.empty()) << c.arguments;
    }
}

// The thread count changes nothing in the key.
TEST(Cli, MemeCleQuelQueSoitLeNombreDeFils) {
    for (const char* methode : {"cart", "c45"}) {
        const std::string commande = std::string("key ") + iris + " --no-grouping --method " + methode;
        // The run on one thread is the reference. It is first checked to succeed and to contain a
        // species name, since two runs that fail alike would also have equal outputs.
        const Sortie un = executer(commande + " --threads 1");
        EXPECT_EQ(un.code, 0);
        EXPECT_NE(un.out.find("Iris"), std::string::npos);
        EXPECT_EQ(executer(commande + " --threads 2").out, un.out) << methode;
        EXPECT_EQ(executer(commande + " --threads 7").out, un.out) << methode;
    }
}

// The run asks for more threads than cores, on a table large enough for the build and the
// key to share their work. The key is the same, and nothing but the key is printed (oneTBB
// would warn, in English, that it runs fewer threads than asked).
TEST(Cli, PlusDeFilsQueDeCoeurs) {
    essai::ParametresTable p;
    p.specimens = 6000;
    const Fichier table(essai::TableCSV(p));
    const std::string commande = "key " + table.arg() + " --no-grouping --threads ";
    const Sortie un = executer(commande + "1");
    // Fatal, because comparing two failed runs would say nothing about threads.
    ASSERT_EQ(un.code, 0) << un.err;
    // hardware_concurrency() may return 0 when the count is unknown, hence the floor of 1. The
    // formula then exceeds the core count in each case: 19 threads for 8 cores, 5 when the count
    // is unknown.
    const std::string beaucoup = std::to_string(2 * std::max(1u, std::thread::hardware_concurrency()) + 3);
    const Sortie plusieurs = executer(commande + beaucoup);
    EXPECT_EQ(plusieurs.code, 0);
    EXPECT_EQ(plusieurs.err, "");
    EXPECT_EQ(plusieurs.out, un.out);
}

TEST(Cli, OptionsAvecEgalEtValeurNegative) {
    std::string table = "genre;espece;a;b;c\n";
    for (int i = 0; i < 10; ++i) table += i % 2 ? "A;a;1;2;3\n" : "B;b;1,05;6;7\n";
    Fichier f(table);
    // The whole word is quoted because the semicolons would otherwise end the shell command. Both
    // options are written with "=", which must mean the same as a space: the tree is the one that
    // a gap of 0 on a gives.
    EXPECT_EQ(executer("tree " + f.arg() + " '--gaps=0;0,1;0,1' --method=cart").out,
              "0\ttest\t0\t1\n1\tfeuille\tA a\n1\tfeuille\tB b\n");
    // The value begins with a dash and is still taken as the value of --gaps, not as another
    // option. A negative gap refuses nothing that 0 accepts, so the tree is unchanged.
    EXPECT_EQ(executer("tree " + f.arg() + " --gaps '-1;0,1;0,1'").out, "0\ttest\t0\t1\n1\tfeuille\tA a\n1\tfeuille\tB b\n");
}

// Whatever cannot reach standard output is an error, never a success.
TEST(Cli, ErreurDEcritureSurLaSortieStandard) {
    // On Linux, each write to this device fails for lack of space. It does not exist on every
    // system, and the test is skipped there instead of failing.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    // The last element is spelled as a std::string because a braced list in a range-for needs
    // elements of one type. The list covers the verbs, the export formats, the JSON forms and the
    // help; a verb that prints through a new path belongs here too.
    for (const std::string& commande : {"summary " + iris, "gaps " + iris, "usable " + iris, "tree " + iris, "key " + iris,
                                       "key " + iris + " --format html", "key " + iris + " --format svg",
                                       "key " + iris + " --format dot", "report " + iris, "report " + iris + " --json",
                                       "validate " + iris, "identify " + iris + " --specimens " + iris,
                                       "interval " + iris + " --character 0 --species 'Iris setosa'", std::string("key --help")}) {
        const Sortie s = executer(commande, sortieVers("/dev/full"));
        // Small outputs can sit in a buffer until the end of the run, so the error may appear only
        // when it is flushed. A status of 1 for the short ones, such as the interval, shows that
        // this last step is checked as well.
        EXPECT_EQ(s.code, 1) << commande;
        EXPECT_EQ(s.err, "Erreur d'écriture sur la sortie standard : Espace insuffisant sur le disque.\n") << commande;
    }
    // When nothing is written, nothing is reported.
    const essai::DossierTemporaire dossier;
    // With --output the key goes to the file and standard output receives nothing, so the full
    // device has no effect and the run succeeds.
    const Sortie s = executer("key " + iris + " --output '" + (dossier / "cle.txt").string() + "'", sortieVers("/dev/full"));
    EXPECT_EQ(s.code, 0);
    EXPECT_TRUE(s.err.empty()) << s.err;
}

// The report of the iris key with the window's defaults is checked field by field.
TEST(Cli, RapportIrisEnJson) {
    const Sortie s = executer("report " + iris + " --json");
    ASSERT_EQ(s.code, 0) << s.err;
    EXPECT_TRUE(s.err.empty());
    const nlohmann::json j = nlohmann::json::parse(s.out);
    EXPECT_EQ(j["methode"], "cart");
    EXPECT_EQ(j["regroupement"], true);
    EXPECT_EQ(j["equivalents"], true);
    EXPECT_EQ(j["especes_table"], 3);
    // Two species are named out of three: with grouping on, a test may not divide a species
    // between its branches, and the one couplet that remains leaves Iris versicolor and Iris
    // virginica together.
    EXPECT_EQ(j["especes_nommees"], 2);
    EXPECT_EQ(j["specimens"], 150);
    EXPECT_EQ(j["couplets_total"], 1);
    EXPECT_EQ(j["profondeur"], 1);
    EXPECT_TRUE(j["raison_cle_vide"].is_null());

    // Sizes are asserted before indexing because these objects are const: the JSON library does
    // not add a missing element to them, and reading one past the end is undefined behaviour.
    ASSERT_EQ(j["couplets"].size(), 1u);
    const auto& c = j["couplets"][0];
    EXPECT_EQ(c["numero"], 1);
    EXPECT_EQ(c["caractere"], "Longueur du pétale (cm)");
    EXPECT_EQ(c["indice"], 2);
    // The threshold is the largest value on the left, 1.9, and not the middle of the space between
    // the branches, which runs from 1.9 to 3.0.
    EXPECT_EQ(c["seuil"], 1.9);
    EXPECT_EQ(c["gauche"], nlohmann::json::parse(R"({"min": 1.0, "max": 1.9, "specimens": 50, "especes": 1})"));
    EXPECT_EQ(c["droite"], nlohmann::json::parse(R"({"min": 3.0, "max": 6.9, "specimens": 100, "especes": 2})"));
    EXPECT_EQ(c["marge"], 1.1);  // The margin is 3 - 1.9, as the text shows it.
    EXPECT_EQ(c["ecart_minimal"], 0.29);
    EXPECT_EQ(c["inconnus"]["nombre"], 0);
    EXPECT_EQ(c["sans_valeur"]["nombre"], 0);

    ASSERT_EQ(j["feuilles"].size(), 2u);
    EXPECT_EQ(j["feuilles"][0]["branche"], "1");
    EXPECT_EQ(j["feuilles"][0]["espece"], "Iris setosa");
    EXPECT_EQ(j["feuilles"][0]["specimens"], nlohmann::json::parse(R"({"Iris setosa": 50})"));
    EXPECT_EQ(j["feuilles"][1]["branche"], "1'");
    // The leaf holds 50 specimens of each species, an exact tie, and takes the name of Iris
    // virginica. The rest of the report follows from this: Iris versicolor is absent from the key
    // and all 50 of its specimens are misled.
    EXPECT_EQ(j["feuilles"][1]["espece"], "Iris virginica");
    EXPECT_EQ(j["feuilles"][1]["specimens"], nlohmann::json::parse(R"({"Iris versicolor": 50, "Iris virginica": 50})"));

    EXPECT_EQ(j["absentes"], nlohmann::json::parse(R"([{"espece": "Iris versicolor", "branches": ["1'"]}])"));

    ASSERT_EQ(j["mal_menes"].size(), 1u);
    EXPECT_EQ(j["mal_menes"][0]["espece"], "Iris versicolor");
    EXPECT_EQ(j["mal_menes"][0]["vers"], "Iris virginica");
    EXPECT_EQ(j["mal_menes"][0]["nombre"], 50);
    ASSERT_EQ(j["mal_menes"][0]["ids"].size(), 20u);
    EXPECT_EQ(j["mal_menes"][0]["ids"][0], 52);
    EXPECT_EQ(j["mal_menes"][0]["ids"][19], 71);

    ASSERT_EQ(j["melanges"].size(), 1u);
    const auto& m = j["melanges"][0];
    EXPECT_EQ(m["branche"], "1'");
    EXPECT_EQ(m["raison"], "aucun test admissible");
    EXPECT_EQ(m["explication"],
              "avec le regroupement des espèces, chaque test partage au moins une espèce ; décochez l'option ou "
              "réduisez les écarts");
    ASSERT_EQ(m["paires"].size(), 1u);
    EXPECT_EQ(m["paires"][0]["especes"], nlohmann::json::parse(R"(["Iris versicolor", "Iris virginica"])"));
    // An empty array, not a missing field: no character separates the two species under the gaps
    // in force.
    EXPECT_EQ(m["paires"][0]["separees_par"], nlohmann::json::array());

    // The options reach the report: without grouping no species is absent.
    const nlohmann::json sans = nlohmann::json::parse(executer("report " + iris + " --json --no-grouping --method c45").out);
    EXPECT_EQ(sans["methode"], "c45");
    EXPECT_EQ(sans["regroupement"], false);
    EXPECT_EQ(sans["absentes"], nlohmann::json::array());
    EXPECT_EQ(sans["especes_nommees"], 3);
}

TEST(Cli, RapportIrisEnTexte) {
    const Sortie s = executer("report " + iris);
    ASSERT_EQ(s.code, 0);
    // Just the first line is compared, since it sums up the key; the details of the text are
    // looked for one at a time below.
    EXPECT_EQ(s.out.substr(0, s.out.find('\n')),
              "Clé CART : 1 couplet, 2 espèces nommées sur 3 ; Iris versicolor absente de la clé");
    EXPECT_NE(s.out.find("  Iris versicolor : 50 spécimens, tous en 1' → Iris virginica\n"), std::string::npos) << s.out;
    // The gaps given on the command line are those of the build and of the report.
    const Sortie ecarts = executer("report " + iris + " --gaps '0;0;0;0' --no-grouping");
    EXPECT_NE(ecarts.out.find("marge 1,1 pour un écart minimal de 0\n"), std::string::npos) << ecarts.out;
}

// An empty key always says why, first thing, in the text and in the JSON.
TEST(Cli, RapportDUneCleVide) {
    std::string table = "genre;espece;c0;c1;c2\n";
    // Each species lacks one character in all its rows: G a has no c0, G b no c1, G c no c2. No
    // character is known for the three species at once. The 12 rows keep the table above the
    // minimum of 10, so the run reaches the key instead of ending with 3.
    for (int i = 0; i < 4; ++i) table += "G;a;;1;1\nG;b;1;;1\nG;c;1;1;\n";
    Fichier f(table);
    const std::string raison =
        "Aucun caractère utilisable : chaque caractère manque pour au moins une espèce (c0 : G a ; c1 : G b ; c2 : G c)";
    const Sortie s = executer("report " + f.arg());
    // A key without couplets is a result, not a failure, hence status 0; the reason goes to
    // standard output with the report.
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.out.substr(0, s.out.find('\n')), raison);
    const nlohmann::json j = nlohmann::json::parse(executer("report " + f.arg() + " --json").out);
    EXPECT_EQ(j["raison_cle_vide"], raison);
    EXPECT_EQ(j["couplets_total"], 0);
    // With no test the root is itself a leaf, and its branch is called "0" where ordinary branches
    // start at "1" or "1'".
    EXPECT_EQ(j["feuilles"][0]["branche"], "0");
    EXPECT_EQ(j["cle_vide"]["caracteres_manquants"][1],
              nlohmann::json::parse(R"({"caractere": "c1", "indice": 1, "especes": ["G b"]})"));
}

TEST(Cli, RapportCodesDeSortie) {
    EXPECT_EQ(executer("report /nonexistent/table.csv").code, 2);
    EXPECT_EQ(executer("report " + iris + " --method id3").code, 1);
    // Iris has four characters, so two gaps are refused, and with the same status as an unknown
    // method.
    EXPECT_EQ(executer("report " + iris + " --gaps '0;0'").code, 1);
}

// The file holds one specimen of each case that identification reports.
const std::string IrisAIdentifier = "'" MORVANE_SOURCE_DIR "/examples/iris_a_identifier.csv'";

TEST(Cli, IdentifierUnAutreTableau) {
    const Sortie s = executer("identify " + iris + " --specimens " + IrisAIdentifier + " --no-grouping");
    EXPECT_EQ(s.code, 0);
    EXPECT_TRUE(s.err.empty()) << s.err;
    EXPECT_EQ(s.out,
              "2\tIris setosa\t1\t\n"
              "3\tIris virginica\t1' \u2192 2' \u2192 14 \u2192 15 \u2192 16'\t\n"
              "4\tIris versicolor\t1' \u2192 2 \u2192 3 \u2192 4' \u2192 5' \u2192 6' \u2192 8 \u2192 9' \u2192 10\t"
              "désaccord avec l'espèce donnée (Iris virginica)\n"
              "5\tIris setosa\t1\tcouplet 1 : Longueur du pétale (cm) inconnu, décidé par Largeur du pétale (cm)\n"
              "6\tarrêt (Iris setosa, Iris versicolor, Iris virginica)\t\t"
              "couplet 1 : Longueur du pétale (cm) inconnu et aucun caractère équivalent connu : arrêt\n"
              "7\tIris versicolor\t1' \u2192 2 \u2192 3 \u2192 4\t"
              "couplet 1 : Longueur du pétale (cm) = 2,5, valeur entre les deux intervalles ; "
              "couplet 3 : Longueur du pétale (cm) = 2,5, hors des intervalles observés ; "
              "Longueur du pétale (cm) = 2,5, hors de l'intervalle observé de l'espèce [3 ; 5,1]\n"
              "Identifiés : 5, arrêtés : 1, en désaccord : 1\n");
}

TEST(Cli, IdentifierEnJson) {
    const Sortie s = executer("identify " + iris + " --specimens " + IrisAIdentifier + " --no-grouping --json");
    ASSERT_EQ(s.code, 0);
    const nlohmann::json j = nlohmann::json::parse(s.out);
    EXPECT_EQ(j["identifies"], 5);
    EXPECT_EQ(j["arretes"], 1);
    EXPECT_EQ(j["desaccords"], 1);
    ASSERT_EQ(j["specimens"].size(), 6u);
    const nlohmann::json& premier = j["specimens"][0];
    EXPECT_EQ(premier["ligne"], 2);
    EXPECT_EQ(premier["espece_proposee"], "Iris setosa");
    EXPECT_EQ(premier["chemin"], nlohmann::json::array({"1"}));
    EXPECT_EQ(premier["arret"], false);
    EXPECT_EQ(premier["drapeaux"], nlohmann::json::array());
    EXPECT_EQ(premier["espece_donnee"], "Iris setosa");
    EXPECT_EQ(premier["accord"], true);
    const nlohmann::json& sansEspece = j["specimens"][1];
    // When the file gives no species there is nothing to agree with, so the agreement is null and
    // not false. A false here would inflate any count of disagreements made from this output.
    EXPECT_TRUE(sansEspece["espece_donnee"].is_null());
    EXPECT_TRUE(sansEspece["accord"].is_null());
    const nlohmann::json& arrete = j["specimens"][4];
    EXPECT_EQ(arrete["arret"], true);
    // A stopped specimen has no proposed species; the couplet where it stopped and the species
    // still possible there take its place. Its agreement is null too, whatever species the file
    // gives.
    EXPECT_TRUE(arrete["espece_proposee"].is_null());
    EXPECT_TRUE(arrete["accord"].is_null());
    EXPECT_EQ(arrete["couplet_arret"], 1);
    EXPECT_EQ(arrete["candidats"], nlohmann::json::array({"Iris setosa", "Iris versicolor", "Iris virginica"}));
    EXPECT_EQ(arrete["drapeaux"][0]["type"], "inconnu_arret");
    const nlohmann::json& decide = j["specimens"][3]["drapeaux"][0];
    EXPECT_EQ(decide["type"], "inconnu_decide");
    EXPECT_EQ(decide["couplet"], 1);
    EXPECT_EQ(decide["caractere"], "Longueur du pétale (cm)");
    EXPECT_EQ(decide["decide_par"], "Largeur du pétale (cm)");
    const nlohmann::json& ecart = j["specimens"][5]["drapeaux"][0];
    EXPECT_EQ(ecart["type"], "entre_intervalles");
    EXPECT_EQ(ecart["valeur"], 2.5);
    // The third remark is about the species reached, not about a couplet: 2.5 lies outside [3,
    // 5.1], the lengths observed for Iris versicolor. The numbers are JSON numbers, with no
    // decimal comma.
    const nlohmann::json& espece = j["specimens"][5]["drapeaux"][2];
    EXPECT_EQ(espece["type"], "hors_espece");
    EXPECT_EQ(espece["intervalle"], nlohmann::json::array({3, 5.1}));
}

TEST(Cli, IdentifierRefuseUnTableauDAutresCaracteres) {
    // The titles are compared exactly and by position, so losing "(cm)" is enough for a refusal.
    // Columns are counted from 1 with the two names included, which makes the third character
    // column 5. The files need no specimens: the refusal rests on the heading.
    const struct {
        std::string contenu;
        std::string err;
    } cas[] = {
        {"genre;espece;Longueur du sépale (cm);Largeur du sépale (cm);Longueur du pétale;Largeur du pétale (cm)\n",
         "Les caractères du fichier à identifier ne sont pas ceux de la clé : colonne 5 « Longueur du pétale » au "
         "lieu de « Longueur du pétale (cm) ».\n"},
        {"genre;espece;Longueur du sépale (cm);Largeur du sépale (cm);Longueur du pétale (cm)\n",
         "Les caractères du fichier à identifier ne sont pas ceux de la clé : colonne 6 manquante (« Largeur du "
         "pétale (cm) » attendue).\n"},
        {"genre;Espece;a;b;c\n", "Erreur le titre de la première colonne doit être \"genre\" et le titre de la "
                                 "deuxième colonne doit être \"espece\" !\n"},
        {"", "Erreur : \nIndex de liste hors limites (0)\n"},
    };
    for (const auto& c : cas) {
        Fichier f(c.contenu);
        const Sortie s = executer("identify " + iris + " --specimens " + f.arg());
        // The key's table is readable in each case, so the status 2 comes from the second file.
        // Nothing is printed for it, not even a partial identification.
        EXPECT_EQ(s.code, 2) << c.contenu;
        EXPECT_EQ(s.err, c.err);
        EXPECT_TRUE(s.out.empty());
    }
    const Sortie absent = executer("identify " + iris + " --specimens /nonexistent/autres.csv");
    EXPECT_EQ(absent.code, 2);
    EXPECT_EQ(absent.err,
              "Erreur : \nImpossible d'ouvrir le fichier \"/nonexistent/autres.csv\". Le fichier spécifié est "
              "introuvable.\n");
    // A missing --specimens is caught as an error in the command line, with its help line, unlike
    // the file errors above.
    EXPECT_EQ(executer("identify " + iris).err,
              "morvane-cli : l'option --specimens est obligatoire\n(morvane-cli identify --help pour l'aide)\n");
}

TEST(Cli, ValidationCroisee) {
    const Sortie s = executer("validate " + iris + " --no-grouping");
    EXPECT_EQ(s.code, 0);
    // The figures check one another: 50 + 46 + 47 = 143 correct, 4 + 3 = 7 wrong, and 143 / 150 =
    // 95,3 %. The first line also shows the defaults, 10 folds and seed 1. The folds depend on the
    // seed, so a change in how they are drawn changes these numbers even if the keys are right.
    EXPECT_EQ(s.out,
              "Validation croisée : 10 plis, graine 1\n"
              "Exactitude : 95,3 % (143 corrects, 0 arrêtés, 7 faux sur 150)\n\n"
              "Par espèce :\n"
              "Iris setosa : 50 corrects, 0 arrêtés, 0 faux\n"
              "Iris versicolor : 46 corrects, 0 arrêtés, 4 faux\n"
              "Iris virginica : 47 corrects, 0 arrêtés, 3 faux\n\n"
              "Confusions :\n"
              "Iris versicolor \u2192 Iris virginica : 4\n"
              "Iris virginica \u2192 Iris versicolor : 3\n");

    const nlohmann::json j = nlohmann::json::parse(executer("validate " + iris + " --json --folds 5 --seed 7").out);
    EXPECT_EQ(j["plis"], 5);
    EXPECT_EQ(j["graine"], 7);
    // Each specimen is judged once and falls in exactly one of the three groups, so they add up to
    // the size of the table. The accuracy in JSON is a share between 0 and 1, not the percentage
    // of the text.
    EXPECT_EQ(j["corrects"].get<int>() + j["arretes"].get<int>() + j["faux"].get<int>(), 150);
    EXPECT_DOUBLE_EQ(j["exactitude"].get<double>(), j["corrects"].get<double>() / 150);
    EXPECT_EQ(j["par_espece"].size(), 3u);
    // The parentheses are needed: the preprocessor would take the commas inside the braces for
    // separators between macro arguments.
    EXPECT_EQ(j["par_espece"]["Iris versicolor"], (nlohmann::json{{"corrects", 0}, {"arretes", 0}, {"faux", 50}}));
    // With the species kept together, Iris versicolor has no leaf, so every one is named
    // otherwise, the most frequent confusion first.
    EXPECT_EQ(j["confusions"][0], nlohmann::json::parse(R"({"espece": "Iris versicolor", "vers": "Iris virginica", "nombre": 50})"));
    // Equal outputs show two things at once: the order of the options does not matter, and the
    // same seed gives the same folds from one run to the next.
    EXPECT_EQ(executer("validate " + iris + " --json --folds 5 --seed 7").out,
              executer("validate " + iris + " --json --seed 7 --folds 5").out);

    // 1 and 151 sit just outside the accepted range of 2 to 150. That limit depends on the table,
    // so its message has no help line, while the badly written values are refused with one.
    const struct {
        std::string arguments;
        std::string err;
    } refus[] = {
        {" --folds 1", "Le nombre de plis doit être compris entre 2 et le nombre de spécimens (150).\n"},
        {" --folds 151", "Le nombre de plis doit être compris entre 2 et le nombre de spécimens (150).\n"},
        {" --folds dix", "morvane-cli : --folds attend un nombre entier de plis\n(morvane-cli validate --help pour l'aide)\n"},
        {" --seed -3", "morvane-cli : --seed attend un entier positif\n(morvane-cli validate --help pour l'aide)\n"},
    };
    for (const auto& r : refus) {
        const Sortie e = executer("validate " + iris + r.arguments);
        EXPECT_EQ(e.code, 1) << r.arguments;
        EXPECT_EQ(e.err, r.err);
    }
}

// --gaps holds for every fold's key; without it each fold has its own default gaps.
TEST(Cli, ValidationAvecEcartsDonnes) {
    std::string table = "genre;espece;a;b;c\n";
    // Twenty rows, ten per species, so that each training part of the default ten folds still has
    // enough specimens for a key.
    for (int i = 0; i < 20; ++i) table += i % 2 ? "A;a;1;2;3\n" : "B;b;1,05;6;7\n";
    Fichier f(table);
    // A gap of 100 on every character forbids every test: the key is one leaf, and half the
    // specimens are wrong.
    const nlohmann::json bloque = nlohmann::json::parse(executer("validate " + f.arg() + " --gaps '100;100;100' --json").out);
    EXPECT_EQ(bloque["faux"], 10);
    // With default gaps, b separates the species by a wide margin, 2 against 6, so each of the 20
    // specimens is named correctly.
    const nlohmann::json libre = nlohmann::json::parse(executer("validate " + f.arg() + " --json").out);
    EXPECT_EQ(libre["corrects"], 20);
    std::string neuf = "genre;espece;a;b;c\n";
    for (int i = 0; i < 9; ++i) neuf += "A;b;1;2;3\n";
    Fichier petit(neuf);
    // The minimum of 10 specimens applies to validation as well, with the same status 3 as for a
    // key.
    EXPECT_EQ(executer("validate " + petit.arg()).code, 3);
}

// "-" reads standard input, a pipe too. /dev/stdin is a path like any other: it is read
// only when it is a regular file (a redirection), and it is refused when it is a pipe.
TEST(Cli, EntreeStandard) {
    // The reference is the summary read from the path itself, so the cases below show that the way
    // in makes no difference to the result. It must not be empty, or the comparison would prove
    // nothing.
    const std::string attendu = executer("summary " + iris).out;
    ASSERT_FALSE(attendu.empty());
    const struct {
        std::string arguments;
        Lancement lancement;
        int code;
    } cas[] = {
        {"summary -", entreeDepuis("<" + iris), 0},
        {"summary -", apres("cat " + iris + " | "), 0},
        {"summary /dev/stdin", entreeDepuis("<" + iris), 0},
        {"summary /dev/stdin", apres("cat " + iris + " | "), 2},
    };
    for (const auto& c : cas) {
        const Sortie s = executer(c.arguments, c.lancement);
        // The way of launching is added to the failure message because the same arguments appear
        // twice in the table, with a redirection and with a pipe.
        EXPECT_EQ(s.code, c.code) << c.arguments << " " << c.lancement.entree << c.lancement.avant;
        if (c.code == 0) {
            EXPECT_EQ(s.out, attendu) << c.arguments;
        } else {
            EXPECT_NE(s.err.find("Ce n'est pas un fichier ordinaire."), std::string::npos) << s.err;
        }
    }
    // No input is arranged here, and the run must meet an immediate end of input and report an
    // empty file, not wait for someone to type.
    EXPECT_EQ(executer("summary -").err,
              "Erreur : \nIndex de liste hors limites (0)\nImport impossible : le fichier est vide.\n")
        << "empty input";
}

// A table saved in Windows-1252 is read all the same, with a word on what could not be.
TEST(Cli, FichierHorsUtf8Averti) {
    // Byte E9 is the accented letter in Windows-1252 but is not valid UTF-8 before a plain letter.
    // It occurs twice in the heading, once in each of two titles, hence the 2 in the message.
    std::string table = "genre;espece;p\xE9tale;s\xE9pale;tige\n";
    for (int i = 0; i < 10; ++i) table += i % 2 ? "A;a;1;2;3\n" : "B;b;1,05;6;7\n";
    Fichier f(table);
    const Sortie s = executer("usable " + f.arg());
    // The damage is confined to the titles and the numbers are intact, so the verb still succeeds
    // and the remark goes to the error output, apart from the results.
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.err, "2 caractères illisibles : le fichier n'est pas en UTF-8 ; enregistrez-le en « CSV UTF-8 ».\n");
}

TEST(Cli, FichiersSpeciauxRefusesAussitot) {
    const essai::DossierTemporaire d;
    const fs::path tube = d / "tube.csv";
    // Opening a pipe that has no writer blocks, and the two devices never reach an end of file.
    // The refusal therefore has to come before any reading; otherwise this test would hang instead
    // of failing.
    ASSERT_EQ(::mkfifo(tube.c_str(), 0600), 0);
    for (const std::string& chemin : {tube.string(), std::string("/dev/zero"), std::string("/dev/urandom")}) {
        const Sortie s = executer("summary '" + chemin + "'");
        EXPECT_EQ(s.code, 2) << chemin;
        EXPECT_EQ(s.err, "Erreur : \nImpossible d'ouvrir le fichier \"" + chemin + "\". Ce n'est pas un fichier ordinaire.\n");
    }
}

TEST(Cli, SeparateurDecimalRefuseOuSignale) {
    // Each of these would make numbers or rows ambiguous: a digit, a sign, an exponent letter, a
    // space, the semicolon that parts the fields, nothing at all, or more than one character.
    for (const std::string sep : {"", "5", "-", "+", "e", "E", " ", ";", "1,"}) {
        const Sortie s = executer("summary " + iris + " --decimal-separator '" + sep + "'");
        EXPECT_EQ(s.code, 1) << "[" << sep << "]";
        // rfind with position 0 tests that the message starts this way, without fixing the
        // explanation that follows. The two line ends counted next are those of the message and of
        // the line about help.
        EXPECT_EQ(s.err.rfind("morvane-cli : --decimal-separator : « " + sep + " » ne peut pas séparer", 0), 0u) << s.err;
        EXPECT_EQ(std::count(s.err.begin(), s.err.end(), '\n'), 2) << s.err;
        EXPECT_TRUE(s.out.empty());
    }
    const std::string avertissement =
        "Attention : 600 valeurs sur 600 ne sont pas des nombres écrits avec le séparateur décimal « . ». "
        "L'option --decimal-separator en choisit un autre.\n";
    const Sortie point = executer("summary " + iris + " --decimal-separator .");
    EXPECT_EQ(point.code, 0);
    // The warning is separate from the summary and leaves the status at 0, since a table without
    // any number can still be what the user has.
    EXPECT_EQ(point.err, avertissement);
    // The locale gives the separator: a point under C, U+066B under Arabic.
    EXPECT_EQ(executer("summary " + iris, sousLaLocale("C")).err, avertissement);
    // The two bytes D9 AB are U+066B in UTF-8. The separator must therefore travel as a character
    // and not as one byte, or the message would show half of it.
    EXPECT_NE(executer("summary " + iris, sousLaLocale("ar_EG.UTF-8")).err.find("« \xD9\xAB »"), std::string::npos);
    EXPECT_TRUE(executer("summary " + iris).err.empty()) << "no word when the values read";
}

TEST(Cli, CaracteresRemplacesEnWindows1252) {
    std::string table = "genre;espece;a;b;c\n";
    // Of these letters, three do not exist in Windows-1252 (Ł, ź and α), while ó does, as byte F3.
    // The expected count is 3 although the name stands in five rows, because the count is about
    // the text of the key and not the table.
    for (int i = 0; i < 10; ++i) table += i % 2 ? "Łódź;α;1;2;3\n" : "Rosa;alba;5;6;7\n";
    Fichier f(table);
    const essai::DossierTemporaire d;
    const Sortie s = executer("key " + f.arg() + " --output '" + (d / "cle.txt").string() + "'");
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.err, "3 caractères absents de Windows-1252 ont été remplacés par « ? ».\n");
    // The literal is cut after the escape because "d" is a hexadecimal digit: written in one
    // piece, the compiler would read F3D as a single value. The text sought is the name with its
    // three replacements and its ó kept.
    EXPECT_NE(essai::LireFichier(d / "cle.txt").find("?\xF3" "d? ?"), std::string::npos);
    // UTF-8 can hold each of these letters, so the same key is saved with no replacement and no
    // message.
    EXPECT_TRUE(executer("key " + f.arg() + " --output '" + (d / "u.txt").string() + "' --encoding utf-8").err.empty());
}

// The command line saves through the window's routine: a link stays a link.
TEST(Cli, SortieAtraversUnLien) {
    const essai::DossierTemporaire d;
    const fs::path cible = d.Ecrire("cle.txt", "ancien");
    // The target is relative, so it is resolved from the directory of the link and not from the
    // one where the tests run.
    fs::create_symlink("cle.txt", d / "lien.txt");
    EXPECT_EQ(executer("key " + iris + " --output '" + (d / "lien.txt").string() + "'").code, 0);
    // Saving by renaming a new file over the path would turn the link into an ordinary file. Both
    // checks are needed: the link remains, and the key has reached the file behind it.
    EXPECT_TRUE(fs::is_symlink(d / "lien.txt"));
    EXPECT_NE(essai::LireFichier(cible).find("Iris setosa"), std::string::npos);
}

// The threads that a verb starts, counted by strace from the clone calls that make a thread.
// Asked for one thread, by --threads or by MORVANE_THREADS, every verb that builds a key
// runs on its own thread alone, its import and its validation folds included.
TEST(Cli, UnSeulFilDemandeAucunFilLance) {
    // The table is made large enough for the work to be worth sharing; on a tiny one, the absence
    // of threads would prove little.
    essai::ParametresTable p;
    p.specimens = 5000;
    p.caracteres = 6;
    p.especes = 8;
    Fichier table(essai::TableCSV(p));
    essai::DossierTemporaire dossier;
    const std::string journal = (dossier / "clones").string();
    // The command runs under strace, which follows its children and writes their clone calls to
    // the journal. The journal is written afresh by each run, so the counts do not add up. A
    // failed run is reported with its arguments, since a program that stops early would also start
    // no thread.
    const auto filsLances = [&](const std::string& environnement, const std::string& arguments) {
        // LeakSanitizer cannot work under ptrace: a sanitizer build leaves it out here.
        const Sortie s = executer(arguments, apres("strace -f -qq -e trace=clone,clone3 -o '" + journal +
                                                   "' env ASAN_OPTIONS=detect_leaks=0 " + environnement + " "));
        EXPECT_EQ(s.code, 0) << arguments << '\n' << s.err;
        const std::string traces = essai::LireFichier(journal);
        std::size_t n = 0;
        // A clone call that makes a process lacks this flag and is not counted. The search moves
        // on by one character after each hit, so each occurrence counts once.
        for (std::size_t i = traces.find("CLONE_THREAD"); i != std::string::npos; i = traces.find("CLONE_THREAD", i + 1))
            ++n;
        return n;
    };
    const std::string verbes[] = {"key " + table.arg(), "tree " + table.arg(), "report " + table.arg(),
                                  "identify " + table.arg() + " --specimens " + table.arg(),
                                  "validate " + table.arg() + " --folds 4"};
    for (const std::string& verbe : verbes) {
        // The environment asks for 8 threads and the option for 1: the option must win. The next
        // line leaves the option out and lets the variable decide alone.
        EXPECT_EQ(filsLances("MORVANE_THREADS=8", verbe + " --threads 1"), 0u) << verbe;
        EXPECT_EQ(filsLances("MORVANE_THREADS=1", verbe), 0u) << verbe;
    }
    // The count is no stand-in: with threads to use, the build starts some.
    EXPECT_GT(filsLances("MORVANE_THREADS=1", verbes[0] + " --threads 4"), 0u);
}

// --tolerance takes a share in percent with either separator, or auto; the report in JSON
// then says the tolerance and lists the exceptional specimens, and only then.
TEST(Cli, ToleranceDesSpecimensExceptionnels) {
    // Without --tolerance the fields are absent altogether, not null or empty, so a reader of the
    // report can test for their presence.
    const nlohmann::json exacte = nlohmann::json::parse(executer("report " + iris + " --json").out);
    EXPECT_FALSE(exacte.contains("tolerance"));
    EXPECT_FALSE(exacte.contains("exceptionnels"));
    // A tolerance of 0 must give the exact key, character for character, the same as no option.
    EXPECT_EQ(executer("key " + iris + " --tolerance 0").out, executer("key " + iris).out);

    const Sortie dix = executer("report " + iris + " --tolerance 10 --json");
    ASSERT_EQ(dix.code, 0) << dix.err;
    const nlohmann::json j = nlohmann::json::parse(dix.out);
    // The option is given in percent but reported as a share: 10 becomes 0.1. All three species
    // are now named, where the exact key with grouping names two, because a few specimens may fall
    // on the wrong side of a test.
    EXPECT_EQ(j["tolerance"], 0.1);
    EXPECT_EQ(j["facteur_ecarts"], 1.0);
    EXPECT_EQ(j["especes_nommees"], 3);
    ASSERT_FALSE(j["exceptionnels"].empty());
    const auto& e = j["exceptionnels"][0];
    EXPECT_EQ(e["couplet"], 2);
    // This Iris versicolor has a petal width of 1.8 and goes to branch 2', away from the rest of
    // its species. It is listed as exceptional and does not forbid the test.
    EXPECT_EQ(e["id"], 72);
    EXPECT_EQ(e["espece"], "Iris versicolor");
    EXPECT_EQ(e["caractere"], "Largeur du pétale (cm)");
    EXPECT_EQ(e["valeur"], 1.8);
    EXPECT_EQ(e["branche"], "2'");
    EXPECT_FALSE(j.contains("essais"));
    // The reports must be identical to the one for "10", so the way the number is written leaves
    // no trace in the output.
    for (const char* autre : {"10.0", "10,0"})
        EXPECT_EQ(executer("report " + iris + " --json --tolerance " + autre).out, dix.out) << autre;

    const nlohmann::json automatique = nlohmann::json::parse(executer("report " + iris + " --tolerance auto --json").out);
    // With auto, the report also lists the tolerances and gap factors that were tried, the first
    // being the exact key with tolerance 0. These trials are absent when the tolerance is given as
    // a number, as checked above.
    ASSERT_EQ(automatique["essais"].size(), 32u);
    EXPECT_EQ(automatique["essais"][0]["tolerance"], 0.0);
    EXPECT_EQ(automatique["essais"][1]["facteur_ecarts"], 0.5);
    EXPECT_EQ(automatique["especes_nommees"], 3);
    EXPECT_LE(automatique["couplets_total"], 3);

    // 50 is out of range, as is a negative share; "5 %" shows that the unit is not to be written.
    // The empty value is quoted like the rest, so it reaches the program as an argument and is
    // refused as a value, not as a missing one.
    for (const char* refusee : {"50", "-1", "cinq", "", "5 %"}) {
        const Sortie s = executer("key " + iris + " --tolerance '" + refusee + "'");
        EXPECT_EQ(s.code, 1) << refusee;
        EXPECT_NE(s.err.find("--tolerance attend une part en pour cent"), std::string::npos) << refusee << s.err;
    }
}

}  // namespace
}  // namespace morvane
