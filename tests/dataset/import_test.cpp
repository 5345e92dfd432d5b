// ProcessCSVFile: the dataset after an import, its rejections and its errors.
#include "dataset/import.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

#include "commun/erreurs.h"
#include "dataset/csv.h"
#include "text/nombre.h"
#include "text/unicode.h"
#include "support/message_erreur.h"

namespace morvane::dataset {
namespace {

// Feeds CSV text to the importer and compares the resulting dataset, counts, rejections and
// exceptions with values written by hand or recomputed by a slower, simpler route. Most tests call
// importer on a string in memory; messageDe turns a thrown error into its text, and avecPrecedent
// supplies a dataset that is already filled, so that leftovers of an earlier import would show.
// The random tests have fixed seeds, so a failure comes back on the next run. The last two take a
// read by one reader as the reference and check through ExpectMemeTable that a read in several
// stretches gives the same table.
const text::Regional fr{",", "fr"};
// An empty range is a minimum of +inf with a maximum of -inf, so that the first number read
// replaces both. A species without any number in a column keeps this pair.
constexpr double inf = std::numeric_limits<double>::infinity();

ResultatImport importer(Dataset& ds, const std::string& contenu) { return ImporterOctets(ds, contenu, fr); }

// Only thrown errors are seen here: a rejected header comes back in the result, which this helper
// drops.
std::string messageDe(Dataset& ds, const std::string& contenu) {
    return essai::MessageDe<Erreur>([&] { importer(ds, contenu); });
}

// One specimen and three measures, with CaracteresOK and minecarts set by hand to one entry per
// measure, so that a test can tell what an import clears from what it leaves.
Dataset avecPrecedent() {
    Dataset ds;
    importer(ds, "genre;espece;a;b;c\nX;y;1;2;3\n");
    ds.CaracteresOK = {0, 1, 2};
    ds.minecarts = {0.1, 0.1, 0.1};
    return ds;
}

TEST(Import, TableOrdinaire) {
    Dataset ds;
    const auto r = importer(ds,
                            "genre;espece;L;l;H\r\n"
                            "Rosa;alba;2;1,5;/\r\n"
                            "Rosa;canina;5;;20\r\n"
                            "Rosa;alba;3;1,8;12\r\n");
    EXPECT_FALSE(r.rejet);
    EXPECT_EQ(ds.mesures, (std::vector<std::string>{"L", "l", "H"}));
    // Species stand in the order in which they are first met, and min_ and max_ are indexed by
    // that order.
    EXPECT_EQ(ds.SpeciesList, (std::vector<std::string>{"Rosa alba", "Rosa canina"}));
    ASSERT_EQ(ds.specimens.size(), 3u);
    EXPECT_EQ(ds.specimens[0].espece, "Rosa alba");
    EXPECT_EQ(ds.specimens[0].caracteres, (std::vector<double>{2, 1.5, -1}));
    EXPECT_EQ(ds.specimens[1].caracteres, (std::vector<double>{5, -1, 20}));
    // An id is the line number in the file, counted from 1 with the header, so the first row has
    // id 2.
    EXPECT_EQ(ds.specimens[0].id, 2);
    EXPECT_EQ(ds.specimens[2].id, 4);
    // H is "/" in one row and 12 in the other: an unknown does not touch the range, which is 12 to
    // 12 and not -1 to 12.
    EXPECT_EQ(ds.min_[0], (std::vector<double>{2, 1.5, 12}));
    EXPECT_EQ(ds.max_[0], (std::vector<double>{3, 1.8, 12}));
    EXPECT_EQ(ds.min_[1], (std::vector<double>{5, inf, 20}));
    EXPECT_EQ(ds.max_[1], (std::vector<double>{5, -inf, 20}));
    // The file's text is let go once read, its memory too.
    EXPECT_EQ(ds.csv.capacity(), std::string().capacity());
}

TEST(Import, CellulesNombres) {
    Dataset ds;
    const auto r = importer(ds,
                            "genre;espece;a;b;c;d;e;f;g\n"
                            "G;s;12,5;12.5;1,5E2;,;-;1e;-0,25\n");
    // A lone comma reads as 0 and "1e" as 1, while "12.5" and "-" are no numbers under a decimal
    // comma and become -1.
    EXPECT_EQ(ds.specimens[0].caracteres, (std::vector<double>{12.5, -1, 150, 0, -1, 1, -0.25}));
    EXPECT_EQ(ds.min_[0][1], inf);  // 12.5 with a point is not in the range
    EXPECT_EQ(r.cellulesNonNumeriques, 2u);
}

// Cells made of number pieces, spaces and strays, under several separators: every
// value, count and range is that of the line split into fields, each trimmed and
// read by the number rule (cells of short decimals are read where they lie).
TEST(Import, CellulesCommeLaLectureDesNombres) {
    // The pieces with a semicolon add fields, so a row can have more cells than the four measures
    // of the header.
    const char* const morceaux[] = {"1",  "0",  "9", "00", "12345678", ",", ".", "-", "+", " ", "\t", "e", "E3",
                                    "/",  "x",  "'", "-1", "1,5", "\"", "2;", ";"};
    std::mt19937 gen(11);
    std::uniform_int_distribution<std::size_t> morceau(0, std::size(morceaux) - 1), longueur(0, 5);
    // The last two separators are the odd ones: a tab, which is also strewn in the cells as a
    // blank, and one of two characters, which two "-" pieces in a row can form.
    for (const text::Regional& regional : {text::Regional{",", "fr"}, text::Regional{".", "en"},
                                          text::Regional{"\t", "fr"}, text::Regional{"--", "fr"}}) {
        std::string csv = "genre;espece;a;b;c;d\n";
        for (int ligne = 0; ligne < 400; ++ligne) {
            // The space before the s must be trimmed from the name, or the single species expected
            // below would become two.
            csv += ligne % 7 == 0 ? "G; s" : "G;s";
            for (int j = 0; j < 4; ++j) {
                csv += ';';
                for (std::size_t k = longueur(gen); k > 0; --k) csv += morceaux[morceau(gen)];
            }
            csv += '\n';
        }
        Dataset ds;
        const ResultatImport r = ImporterOctets(ds, csv, regional);
        std::size_t renseignees = 0, nonNumeriques = 0;
        std::vector<double> mins(4, inf), maxs(4, -inf);
        std::vector<std::string_view> champs;
        std::string stockage;
        std::size_t position = csv.find('\n') + 1, i = 0;
        // No piece holds a line end and each row is closed by LF, so a cut at each LF finds the
        // rows again.
        for (std::size_t fin; (fin = csv.find('\n', position)) != std::string::npos; position = fin + 1, ++i) {
            DecouperLigneCSV(std::string_view(csv).substr(position, fin - position), champs, stockage);
            ASSERT_LT(i, ds.specimens.size());
            const TSpecimen& s = ds.specimens[i];
            ASSERT_EQ(s.caracteres.size(), champs.size() - 2) << "ligne " << i + 2;
            for (std::size_t j = 2; j < champs.size(); ++j) {
                std::optional<double> v;
                // An empty cell and "/" are unknown by intent: they count neither as filled nor as
                // non-numeric.
                if (!champs[j].empty() && champs[j] != "/") {
                    ++renseignees;
                    v = text::EssayerLireNombre(champs[j], regional.separateurDecimal);
                    nonNumeriques += !v;
                }
                const double attendu = v.value_or(Inconnu);
                // The bits are compared because 0 == -0 would hide a lost sign, and the pieces can
                // form "-0".
                EXPECT_EQ(std::bit_cast<std::uint64_t>(s.caracteres[j - 2]), std::bit_cast<std::uint64_t>(attendu))
                    << "ligne " << i + 2 << ", « " << champs[j] << " », séparateur « " << regional.separateurDecimal
                    << " »";
                // The test is on v and not on the stored value: a written -1 enters the range, an
                // unknown stored as -1 does not. Cells past the fourth are stored but have no
                // range.
                if (v && j - 2 < 4) {
                    mins[j - 2] = std::min(mins[j - 2], *v);
                    maxs[j - 2] = std::max(maxs[j - 2], *v);
                }
            }
        }
        EXPECT_EQ(i, ds.specimens.size());
        EXPECT_EQ(r.cellulesRenseignees, renseignees);
        EXPECT_EQ(r.cellulesNonNumeriques, nonNumeriques);
        ASSERT_EQ(ds.SpeciesList.size(), 1u);
        for (std::size_t j = 0; j < 4; ++j) {
            // The last argument selects the bound: false for the minimum, true for the maximum.
            EXPECT_EQ(BorneObservee(ds, 0, j, false), mins[j]) << j;
            EXPECT_EQ(BorneObservee(ds, 0, j, true), maxs[j]) << j;
        }
    }
}

// The estimate counts its lines (LF, or CR not followed by LF) and separators by blocks
// of bytes: the same as byte by byte, whatever the length and wherever a CR LF falls.
TEST(Import, EstimationMemoireCommeOctetParOctet) {
    std::mt19937 gen(5);
    // Separators and both line end bytes are listed twice to make CR LF pairs frequent. The two
    // bytes above 0x7F check that such values are not miscounted.
    const char alphabet[] = {';', '\n', '\r', 'a', '1', '\xC3', '\xA9', ';', '\r', '\n'};
    std::uniform_int_distribution<std::size_t> octet(0, std::size(alphabet) - 1), longueur(0, 9000);
    for (int essai = 0; essai < 60; ++essai) {
        std::string t;
        // The first 40 texts have lengths 0 to 39, which covers the empty text and the remainders
        // around one and two blocks of sixteen. The others can pass 255 blocks, that is 4080
        // bytes.
        const std::size_t n = essai < 40 ? static_cast<std::size_t>(essai) : longueur(gen);
        for (std::size_t i = 0; i < n; ++i) t += alphabet[octet(gen)];
        // The count starts at 1 for the text after the last line end, so an empty text has one
        // line.
        std::uint64_t separateurs = 0, lignes = 1;
        for (std::size_t i = 0; i < t.size(); ++i) {
            separateurs += t[i] == ';';
            // The CR of a CR LF is skipped and its LF counted, so the pair makes one line. A CR as
            // the last byte counts by itself.
            lignes += t[i] == '\n' || (t[i] == '\r' && (i + 1 == t.size() || t[i + 1] != '\n'));
        }
        // The counts are unsigned: without the test, a text with fewer separators than lines would
        // wrap to a huge number.
        const std::uint64_t valeurs = separateurs > lignes ? separateurs - lignes : 0;
        const std::uint64_t attendu = std::max<std::uint64_t>(2 * t.size(), t.size() + 48 * lignes + 8 * valeurs);
        EXPECT_EQ(MemoireImport(t), attendu) << n << " octets";
    }
    // Beyond 255 blocks of sixteen bytes the counters are summed.
    const std::string lignesCrlf(1'000'000, ';');
    std::string crlf;
    // Each repeat has three separators and two line ends, the CR LF and the lone CR. That makes
    // 200,001 lines and 300,000 - 200,001 = 99,999 values.
    for (int i = 0; i < 100'000; ++i) crlf += ";;\r\n;\r";
    EXPECT_EQ(MemoireImport(lignesCrlf), 1'000'000u + 48 + 8 * 999'999u);
    EXPECT_EQ(MemoireImport(crlf), crlf.size() + 48 * 200'001u + 8 * 99'999u);
}

TEST(Import, MoinsUnEstInconnuMaisCompteDansLesBornes) {
    Dataset ds;
    importer(ds, "genre;espece;a;b;c\nG;s;-1;4;\n");
    EXPECT_EQ(ds.specimens[0].caracteres[0], -1);
    // The stored -1 is the same as for an unknown cell, so only the range shows that it was read
    // as a number.
    EXPECT_EQ(ds.min_[0][0], -1);
    EXPECT_EQ(ds.max_[0][0], -1);
}

TEST(Import, LignesPlusLonguesOuPlusCourtes) {
    Dataset ds;
    importer(ds, "genre;espece;a;b;c\nG;s;1;2;3;99\nG;s;4\n");
    // A row keeps as many values as it has cells, here four and then one, so caracteres must not
    // be indexed by measure without a look at its size.
    EXPECT_EQ(ds.specimens[0].caracteres, (std::vector<double>{1, 2, 3, 99}));
    EXPECT_EQ(ds.specimens[1].caracteres, (std::vector<double>{4}));
    // The ranges follow the header's three measures: 99 enters none, and b and c come from the
    // first row alone.
    EXPECT_EQ(ds.min_[0], (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(ds.max_[0], (std::vector<double>{4, 2, 3}));
}

TEST(Import, EspecesEgalesSansCasse) {
    Dataset ds;
    importer(ds, "genre;espece;a;b;c\nQuercus;robur;1;;\nquercus;Robur;5;;\nQuercus;;2;;\n;robur;3;;\n");
    // The list keeps the first spelling met, while each specimen keeps its own. A name with one
    // empty half has no stray space.
    EXPECT_EQ(ds.SpeciesList, (std::vector<std::string>{"Quercus robur", "Quercus", "robur"}));
    EXPECT_EQ(ds.specimens[1].espece, "quercus Robur");
    // Both spellings feed one range, 1 to 5.
    EXPECT_EQ(ds.min_[0][0], 1);
    EXPECT_EQ(ds.max_[0][0], 5);
}

TEST(Import, EnTeteAccepteOuRejete) {
    // Titles are compared without the byte order mark, outer spaces and quotes, but with their
    // case. They are checked before the number of columns: "nom" has too few columns and still
    // gets the message about titles. Two measures are too few, three are enough.
    const struct {
        const char* entete;
        std::optional<std::string> rejet;
    } cas[] = {
        {"genre;espece;a;b;c", std::nullopt},
        {"\xEF\xBB\xBFgenre;espece;a;b;c", std::nullopt},
        {" genre ;\"espece\";a;b;c", std::nullopt},
        {"\"genre\";espece;a;b;c", std::nullopt},
        {"Genre;espece;a;b;c", MessageTitres},
        {"genre;Espece;a;b;c", MessageTitres},
        {"nom", MessageTitres},
        {"genre;espece;a;b", MessageColonnes},
    };
    for (const auto& c : cas) {
        Dataset ds = avecPrecedent();
        const auto r = importer(ds, std::string(c.entete) + "\nG;s;1;2;3\n");
        EXPECT_EQ(r.rejet, c.rejet) << c.entete;
        // A rejection does not bring the earlier table back: the old rows, species and ranges are
        // gone, and Columns is still filled.
        if (c.rejet) {
            EXPECT_FALSE(ds.Columns.empty());
            EXPECT_TRUE(ds.csv.empty());
            EXPECT_TRUE(ds.mesures.empty());
            EXPECT_TRUE(ds.specimens.empty());
            EXPECT_TRUE(ds.SpeciesList.empty());
            EXPECT_TRUE(ds.min_.empty());
            // The derived lists are the caller's to replace.
            EXPECT_EQ(ds.CaracteresOK.size(), 3u);
        }
    }
}

TEST(Import, Erreurs) {
    // The number in the message is the index of the field that was asked for: 0 on an empty line,
    // 1 on a line with a single field. One final line end adds no line, but a second one adds an
    // empty line, which fails.
    const struct {
        std::string contenu;
        const char* message;
    } cas[] = {
        {"", "Index de liste hors limites (0)"},
        {"\xEF\xBB\xBF", "Index de liste hors limites (0)"},
        {"\n", "Index de liste hors limites (0)"},
        {"genre", "Index de liste hors limites (1)"},
        {"genre;espece;a;b;c\nG;s;1;2;3\n\nG;s;1;2;3", "Index de liste hors limites (0)"},
        {"genre;espece;a;b;c\nG;s;1;2;3\nseul\n", "Index de liste hors limites (1)"},
        {"genre;espece;a;b;c\nG;s;1;2;3\n\n", "Index de liste hors limites (0)"},
    };
    for (const auto& c : cas) {
        Dataset ds = avecPrecedent();
        EXPECT_EQ(messageDe(ds, c.contenu), c.message) << c.contenu;
    }
}

TEST(Import, LigneVideLaisseLesSpecimensPrecedents) {
    Dataset ds = avecPrecedent();
    EXPECT_THROW(importer(ds, "genre;espece;a;b;c\nG;s;1;2;3\nH;t;1;2;3\n\nG;s;1;2;3\n"), ErreurIndexListe);
    EXPECT_EQ(ds.mesures.size(), 3u);
    // The two rows before the empty line stay and the one after it is not added.
    EXPECT_EQ(ds.specimens.size(), 2u);
    EXPECT_EQ(ds.SpeciesList.size(), 2u);
    // After a failure there are no ranges at all, not even those of the rows kept, so nothing may
    // index them by species.
    EXPECT_TRUE(ds.min_.empty());
    EXPECT_TRUE(ds.max_.empty());
}

TEST(Import, EnTeteSeul) {
    Dataset ds;
    const auto r = importer(ds, "genre;espece;a;b;c\r\n");
    EXPECT_FALSE(r.rejet);
    EXPECT_EQ(ds.mesures.size(), 3u);
    EXPECT_TRUE(ds.specimens.empty());
    EXPECT_TRUE(ds.SpeciesList.empty());
}

TEST(Import, FinsDeLigneEtNul) {
    Dataset ds;
    // The length is given because the text holds a NUL, at which a string built from the bare
    // literal would end.
    importer(ds, std::string("genre;espece;a;b;c\rG;s;1;2;3\r\nG;t;4;5;6\nG;u;7;8;9\0G;v;1;1;1\n", 60));
    ASSERT_EQ(ds.specimens.size(), 3u);
    EXPECT_EQ(ds.specimens[1].espece, "G t");
    EXPECT_EQ(ds.specimens[2].id, 4);
}

TEST(Import, FichierIllisible) {
    Dataset ds = avecPrecedent();
    const std::string chemin = "/nonexistent-dir/absent.csv";
    try {
        ProcessCSVFile(ds, chemin, fr);
        FAIL();
    } catch (const ErreurOuverture& e) {
        EXPECT_STREQ(e.what(),
                     "Impossible d'ouvrir le fichier \"/nonexistent-dir/absent.csv\". Le fichier spécifié "
                     "est introuvable.");
    }
    // The earlier dataset is emptied even though the file could not be opened.
    EXPECT_TRUE(ds.specimens.empty());
    EXPECT_TRUE(ds.mesures.empty());
    EXPECT_TRUE(ds.csv.empty());
    const auto dossier = std::filesystem::temp_directory_path();
    // A folder exists, and some systems let it be opened, yet it must give the same error type as
    // an absent file.
    EXPECT_THROW(ProcessCSVFile(ds, dossier.string(), fr), ErreurOuverture);
}

TEST(Import, SecondImportEffaceLePremier) {
    Dataset ds = avecPrecedent();
    const auto chemin = std::filesystem::temp_directory_path() / "morvane_import_test.csv";
    {
        // The block around the stream closes it, so the content is on disk before the import reads
        // it.
        std::ofstream f(chemin, std::ios::binary);
        f << "genre;espece;p;q;r;s\nA;b;1;2;3;4\n";
    }
    ProcessCSVFile(ds, chemin.string(), fr);
    std::filesystem::remove(chemin);
    EXPECT_EQ(ds.mesures.size(), 4u);
    EXPECT_EQ(ds.SpeciesList, (std::vector<std::string>{"A b"}));
    EXPECT_EQ(ds.specimens.size(), 1u);
}

// The same dataset, to the bit of every value and range.
void ExpectMemeTable(const Dataset& a, const Dataset& b, const std::string& contexte) {
    const auto bits = [](const auto& valeurs) {
        std::vector<std::uint64_t> b;
        for (const double v : valeurs) b.push_back(std::bit_cast<std::uint64_t>(v));
        return b;
    };
    // The sizes are asserted before the loops, which index both datasets with one counter.
    ASSERT_EQ(a.specimens.size(), b.specimens.size()) << contexte;
    for (std::size_t i = 0; i < a.specimens.size(); ++i) {
        EXPECT_EQ(a.specimens[i].espece, b.specimens[i].espece) << contexte << ", spécimen " << i;
        EXPECT_EQ(bits(a.specimens[i].caracteres), bits(b.specimens[i].caracteres)) << contexte << ", spécimen " << i;
        EXPECT_EQ(a.specimens[i].id, b.specimens[i].id) << contexte << ", spécimen " << i;
    }
    EXPECT_EQ(a.SpeciesList, b.SpeciesList) << contexte;
    ASSERT_EQ(a.min_.size(), b.min_.size()) << contexte;
    ASSERT_EQ(a.max_.size(), b.max_.size()) << contexte;
    for (std::size_t e = 0; e < a.min_.size(); ++e) {
        EXPECT_EQ(bits(a.min_[e]), bits(b.min_[e])) << contexte << ", espèce " << e;
        EXPECT_EQ(bits(a.max_[e]), bits(b.max_[e])) << contexte << ", espèce " << e;
    }
    EXPECT_EQ(a.mesures, b.mesures) << contexte;
    EXPECT_EQ(a.temp, b.temp) << contexte;
}

// A large table's lines are read in stretches at once and joined: the same table as one
// reader gives, whatever the cuts. The lines below put a species on both sides of a cut,
// its other spelling after it, a species met first after it, 0 and -0 for one range, a
// row made longer after a cut, quotes and the three line ends.
TEST(Import, LectureEnPartiesCommeEnUne) {
    std::mt19937 gen(5);
    const char* const labels[] = {"Rosa;alba", "ROSA;Alba", "Rosa;canina", "Acer; campestre", "acer;CAMPESTRE"};
    const char* const cellules[] = {"1,5", "0", "-0", "-1", "/", "", "x", "2,25", "-3", "\"7\"", "1e2", " 4 "};
    const char* const fins[] = {"\n", "\r\n", "\r"};
    // Rows get two to six cells for five measures, so some are short and some have one cell too
    // many.
    std::uniform_int_distribution<std::size_t> label(0, std::size(labels) - 1), cellule(0, std::size(cellules) - 1),
        fin(0, std::size(fins) - 1), longueur(2, 6);
    std::string csv = "genre;espece;a;b;c;d;e\n";
    for (int ligne = 0; ligne < 300; ++ligne) {
        if (ligne % 10 == 5) {
            // A range of 0 then -0, whose first read stays, and a row that the later lines
            // make longer.
            csv += ligne < 150 ? "Ilex;aquifolium;0" : "Ilex;aquifolium;-0;2,5;7;1,5;4";
        } else {
            // The first species alone at first: the others are met first in later stretches.
            csv += labels[ligne < 60 ? 0 : label(gen)];
            for (std::size_t j = longueur(gen); j > 0; --j) csv += std::string(";") + cellules[cellule(gen)];
        }
        csv += fins[fin(gen)];
    }
    Dataset attendu;
    const ResultatImport r = ImporterOctets(attendu, csv, fr);
    for (const std::size_t parties : {2, 3, 7, 64, 1000}) {
        // Starting from a filled dataset shows that the read in stretches also clears what was
        // there.
        Dataset ds = avecPrecedent();
        std::size_t lues = 0;
        const ResultatImport rp = detail::ImporterOctetsEnParties(ds, csv, fr, parties, &lues);
        // Past a few lines per stretch, cuts that fall in one line make one.
        if (parties <= 64)
            EXPECT_EQ(lues, parties);
        else
            EXPECT_GT(lues, 64u);
        ExpectMemeTable(attendu, ds, std::to_string(parties) + " parties");
        // The counts are totals over all stretches: a row lost or read twice at a cut would change
        // them.
        EXPECT_EQ(rp.cellulesRenseignees, r.cellulesRenseignees);
        EXPECT_EQ(rp.cellulesNonNumeriques, r.cellulesNonNumeriques);
    }
}

// A bad line in any stretch fails as on one reader: its message, the lines before it kept,
// its fields, no ranges.
TEST(Import, LectureEnPartiesEchoueCommeEnUne) {
    std::string debut = "genre;espece;a;b;c\n";
    for (int ligne = 0; ligne < 200; ++ligne)
        debut += (ligne % 3 ? "G;s;1;2;" : "H;t;4;5;") + std::to_string(ligne) + "\n";
    for (const std::string mauvaise : {"\n", "seul\n"})
        for (const std::size_t ou : {std::size_t{25}, debut.size() / 2, debut.size()}) {
            // The bad line goes after the end of the row that holds the chosen byte: the first
            // row, one near the middle, and the last. For the last, the offset is held to the
            // final LF, so the search finds it and the bad line is appended.
            const std::size_t coupure = debut.find('\n', std::min(ou, debut.size() - 1)) + 1;
            const std::string csv =
                debut.substr(0, coupure) + mauvaise + debut.substr(std::min(coupure, debut.size()));
            // The reference is itself a failed import, so what it holds is the part of the table
            // kept before the bad line.
            Dataset attendu;
            const std::string message = essai::MessageDe<Erreur>([&] { ImporterOctets(attendu, csv, fr); });
            for (const std::size_t parties : {2, 5, 50}) {
                Dataset ds = avecPrecedent();
                std::size_t lues = 0;
                EXPECT_EQ(essai::MessageDe<Erreur>(
                              [&] { detail::ImporterOctetsEnParties(ds, csv, fr, parties, &lues); }),
                          message);
                // One stretch is reported whatever number was asked for: after a failure the whole
                // text is read again by a single reader, which gives the same message and the same
                // kept rows.
                EXPECT_EQ(lues, 1u) << "relues sur un fil";
                ExpectMemeTable(attendu, ds, "ligne « " + mauvaise + " » à l'octet " + std::to_string(coupure) + ", " +
                                                 std::to_string(parties) + " parties");
            }
        }
}

}  // namespace
}  // namespace morvane::dataset
