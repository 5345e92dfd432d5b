// Generation check, interval text, error report text, saving.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <unistd.h>

#include "app/cle_generee.h"
#include "app/ecarts.h"
#include "app/generation.h"
#include "app/generation_fenetre.h"
#include "app/intervalle.h"
#include "app/rapport_erreur.h"
#include "app/sauvegarde.h"
#include "commun/erreurs.h"
#include "support/fichiers.h"

namespace morvane::app {
namespace {

namespace fs = std::filesystem;

// A table made by hand, without the import. Even rows are "B b" with a = 0, odd rows "A a" with a
// = 1, and b and c are constant, so a is the one character that can separate the species.
dataset::Dataset tableDe(int n) {
    dataset::Dataset ds;
    ds.mesures = {"a", "b", "c"};
    for (int i = 0; i < n; ++i)
        ds.specimens.Ajouter(i % 2 ? "A a" : "B b", {double(i % 2), 1, 1}, i + 2);
    // The usable characters and the gaps have to be filled in here, since no import works them out
    // and a key takes them from the table.
    ds.CaracteresOK = {0, 1, 2};
    ds.minecarts = {0.1, 0.1, 0.1};
    return ds;
}

// Checks both sides of the limit: nine specimens give a message and no text, ten give a text and
// no message.
TEST(Generer, DixSpecimensSuffisentNeufNon) {
    const auto neuf = Generer(tableDe(9), {}, ",");
    EXPECT_EQ(neuf.message, std::optional<std::string>(MessageTropPeuDeSpecimens));
    EXPECT_FALSE(neuf.texte);
    for (tree::Methode m : {tree::Methode::CART, tree::Methode::C45}) {
        OptionsGeneration o;
        o.regles.methode = m;
        const auto dix = Generer(tableDe(10), o, ",");
        EXPECT_FALSE(dix.message);
        ASSERT_TRUE(dix.texte);
        // "B b" comes first because its value of a is the lower one, 0 against 1. The three
        // escaped bytes are the arrow in UTF-8.
        EXPECT_EQ(*dix.texte, "1: a dans [0 ; 0] \r\n\xE2\x86\x92 B b\r\n1': a dans [1 ; 1] \r\n\xE2\x86\x92 A a\r\n");
        // Without a format the generation still runs but writes no text.
        o.format = std::nullopt;
        EXPECT_FALSE(Generer(tableDe(10), o, ",").texte);
    }
}

// The window's generation gives what Generer gives, with the key's report; asked to
// stop, it gives nothing at all.
TEST(GenererPourLaFenetre, CommeGenererAvecLeRapportOuRienSiArretee) {
    // Shared by both methods and declared outside the loop, since the keys point to it.
    const dataset::Dataset ds = tableDe(12);
    const text::Regional fr = text::RegionalPour("fr_FR.UTF-8");
    for (tree::Methode m : {tree::Methode::CART, tree::Methode::C45}) {
        OptionsGeneration o;
        o.regles.methode = m;
        const GenerationFenetre g = GenererPourLaFenetre(ds, o, fr);
        EXPECT_FALSE(g.annulee);
        EXPECT_EQ(g.resultat.texte, Generer(ds, o, ",").texte);
        ASSERT_TRUE(g.resultat.cle);
        ASSERT_TRUE(g.rapport);
        EXPECT_FALSE(g.erreurRapport);
        // The stop request travels in the build's options.
        std::stop_source arret;
        // The stop is requested before the build starts, so the outcome doesn't depend on timing.
        arret.request_stop();
        o.construction.arret = arret.get_token();
        const GenerationFenetre arretee = GenererPourLaFenetre(ds, o, fr);
        // A stopped generation is told apart by this flag; without it, the missing key and text
        // would look like a refusal.
        EXPECT_TRUE(arretee.annulee);
        EXPECT_FALSE(arretee.resultat.cle);
        EXPECT_FALSE(arretee.resultat.texte);
        EXPECT_FALSE(arretee.rapport);
    }
    // Too few specimens is a refusal with a message, and there is no key to report on.
    const GenerationFenetre neuf = GenererPourLaFenetre(tableDe(9), {}, fr);
    EXPECT_EQ(neuf.resultat.message, std::optional<std::string>(MessageTropPeuDeSpecimens));
    EXPECT_FALSE(neuf.rapport);
}

// The kept key must be enough to render the text again later, so it has to carry the options, the
// gaps and the usable characters it was built with.
TEST(Generer, GardeLaCleConstruite) {
    EXPECT_FALSE(Generer(tableDe(9), {}, ",").cle) << "nothing built, nothing kept";
    dataset::Dataset ds = tableDe(12);
    // Three different gaps, so that a default or a swapped order would be noticed below.
    ds.minecarts = {0.5, 0.25, 2};
    for (tree::Methode m : {tree::Methode::CART, tree::Methode::C45}) {
        OptionsGeneration o;
        o.regles.methode = m;
        o.regles.regrouperEspeces = false;
        o.caracteresEquivalents = false;
        // With no format asked for, the key must be kept all the same.
        o.format = std::nullopt;
        const ResultatGeneration r = Generer(ds, o, ",");
        EXPECT_FALSE(r.texte);
        ASSERT_TRUE(r.cle);
        const CleGeneree& cle = *r.cle;
        ASSERT_TRUE(cle.arbre);
        EXPECT_FALSE(cle.arbre->IsFeuille);
        EXPECT_EQ(cle.options.regles.methode, m);
        EXPECT_FALSE(cle.options.regles.regrouperEspeces);
        EXPECT_FALSE(cle.options.caracteresEquivalents);
        EXPECT_EQ(cle.options.regles.ecarts, ds.minecarts);
        EXPECT_EQ(cle.options.regles.caracteresOK, ds.CaracteresOK);
        // Counts the names of all the measured columns, usable or not.
        EXPECT_EQ(cle.options.regles.nombreNoms, ds.mesures.size());
        // The address is compared: the key refers to the caller's table and doesn't copy it, so
        // the table must live as long as the key.
        EXPECT_EQ(cle.table, &ds);
        EXPECT_EQ(cle.specimens.size(), 12u);
        // Rendered again in either format, the kept key gives what the generation gives.
        for (Format f : {Format::Arbre, Format::Botanique}) {
            // The format changes on the options of the reference generation alone; the key r.cle
            // was built with none and is rendered as it stands.
            o.format = f;
            EXPECT_EQ(TexteCle(cle, f, ","), *Generer(ds, o, ",").texte);
        }
    }
}

TEST(Generer, CleGardeSesEcartsQuandLesSeuilsChangent) {
    dataset::Dataset ds = tableDe(10);
    const auto cle = Generer(ds, {}, ",").cle;
    ASSERT_TRUE(cle);
    // With these settings the same key could not be built: the species differ by 1 on a, less than
    // a gap of 5, and the one usable character left, b, is constant. Finding the old text shows
    // that the key reads its own copies.
    ds.minecarts = {5, 5, 5};
    ds.CaracteresOK = {1};
    EXPECT_EQ(cle->options.regles.ecarts, (std::vector<double>{0.1, 0.1, 0.1}));
    EXPECT_EQ(cle->options.regles.caracteresOK, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(TexteCle(*cle, Format::Botanique, ","),
              "1: a dans [0 ; 0] \r\n\xE2\x86\x92 B b\r\n1': a dans [1 ; 1] \r\n\xE2\x86\x92 A a\r\n");
}

TEST(TexteIntervalle, Cas) {
    dataset::Dataset ds;
    // The outer list goes by species and the inner one by character, while TexteIntervalle takes
    // the character first. This is one species with two characters, the second without a value:
    // its minimum stays at +infinity and its maximum at -infinity.
    ds.min_ = {{1, std::numeric_limits<double>::infinity()}};
    ds.max_ = {{1.9, -std::numeric_limits<double>::infinity()}};
    EXPECT_EQ(TexteIntervalle(ds, 0, 0, ","), std::optional<std::string>("[1 ; 1,9]"));
    EXPECT_EQ(TexteIntervalle(ds, 1, 0, ","), std::optional<std::string>("[INF ; -INF]"));
    // A negative index means that nothing is chosen and gives no text; an index past the end
    // throws, as the last two lines check.
    EXPECT_FALSE(TexteIntervalle(ds, -1, 0, ","));
    EXPECT_FALSE(TexteIntervalle(ds, 0, -1, ","));
    EXPECT_THROW(TexteIntervalle(ds, 0, 1, ","), ErreurHorsLimites);
    EXPECT_THROW(TexteIntervalle(ds, 2, 0, ","), ErreurHorsLimites);
}

// The dialog and --gaps read a typed gap alike; each reacts on its own to nothing.
TEST(LireEcart, PointEtVirguleNombreOuRien) {
    // A point is accepted whatever the separator, and so is a comma, but not both in one number. A
    // separator alone reads as 0, a space inside a number is refused, and so is a value too large
    // for a double. Negative gaps are read as they are: rejecting them is not done here.
    const struct {
        const char* saisie;
        const char* separateur;
        std::optional<double> ecart;
    } cas[] = {
        {"0.25", ",", 0.25},   {"0,25", ",", 0.25},         {"0,25", ".", 0.25},
        {" 1e-3 ", ",", 0.001}, {",", ",", 0},                {"-2,5", ",", -2.5},
        {"", ",", std::nullopt}, {"abc", ",", std::nullopt},  {"1 000", ",", std::nullopt},
        {"1.5,2", ",", std::nullopt}, {"1,79769313486232E308", ",", std::nullopt},
        {"0\xD9\xAB" "5", "\xD9\xAB", 0.5},  // a separator of two bytes (U+066B)
    };
    // nullopt and 0 are different answers, so the optionals are compared whole.
    for (const auto& c : cas) EXPECT_EQ(LireEcart(c.saisie, c.separateur), c.ecart) << c.saisie;
}

TEST(TexteRapportErreur, PointFinalSelonLeDernierCaractere) {
    // A full stop is added after a letter or a slash, but not after a closing parenthesis, a full
    // stop or an exclamation mark, nor to an empty message. "refusé" ends in a letter of two bytes
    // in UTF-8, which must still count as a letter.
    const struct {
        const char* message;
        const char* texte;
    } cas[] = {
        {"Argument hors limites", "Argument hors limites."},
        {"Index de liste hors limites (0)", "Index de liste hors limites (0)"},
        {"Fin.", "Fin."},
        {"Fin !", "Fin !"},
        {"Fin/", "Fin/."},
        {"Accès refusé", "Accès refusé."},
        {"", ""},
    };
    for (const auto& c : cas) EXPECT_EQ(TexteRapportErreur(c.message), c.texte) << c.message;
}

TEST(EnregistrerTexte, Windows1252SansBomEtRemplacement) {
    const essai::DossierTemporaire d;
    const fs::path cible = d.chemin() / "Output.csv";
    // The old content is there to be replaced in full. The stream is a temporary, closed at the
    // end of this statement, so the file is written before the save begins.
    std::ofstream(cible) << "ancien contenu plus long";
    EnregistrerTexte(cible.string(), "1: Pétale dans [1 ; 2] \r\n\xE2\x86\x92 Iris setosa\r\n");
    // The whole file is compared, so a byte order mark at the start would show. "é" becomes the
    // single byte 0xE9, and the arrow, which the code page lacks, becomes "->".
    EXPECT_EQ(essai::LireFichier(cible), "1: P\xE9tale dans [1 ; 2] \r\n-> Iris setosa\r\n");
    // An empty text is saved as an empty file, not refused.
    EnregistrerTexte(cible.string(), "");
    EXPECT_EQ(essai::LireFichier(cible), "");
    // One entry in the folder: the saves leave no working file beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(d.chemin()), fs::directory_iterator()), 1);
}

TEST(EnregistrerTexte, EchecLaisseLeFichierExistant) {
    const essai::DossierTemporaire d;
    const fs::path cible = d.chemin() / "cle.txt";
    std::ofstream(cible) << "garder";
    // Three ways to fail: a folder that doesn't exist, a target that is itself a folder, and a
    // path that goes through the file cle.txt as if it were a folder.
    const struct {
        fs::path chemin;
        std::string cause;
    } cas[] = {
        {d.chemin() / "absent" / "cle.txt", "Le fichier spécifié est introuvable."},
        {d.chemin(), "Le chemin désigne un dossier et non un fichier."},
        {cible / "sous", "Le chemin d'accès spécifié est introuvable."},
    };
    for (const auto& c : cas) {
        try {
            EnregistrerTexte(c.chemin.string(), "nouveau");
            // Reached when the save doesn't throw. An exception of another type isn't caught here
            // and fails the test as well.
            ADD_FAILURE() << c.chemin;
        } catch (const ErreurCreation& e) {
            EXPECT_EQ(std::string(e.what()), "Impossible de créer le fichier \"" + c.chemin.string() + "\". " + c.cause);
        }
    }
    // The third path runs through this very file, so its content is checked after the three
    // attempts, along with the absence of any new entry in the folder.
    EXPECT_EQ(essai::LireFichier(cible), "garder");
    EXPECT_EQ(std::distance(fs::directory_iterator(d.chemin()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace morvane::app
