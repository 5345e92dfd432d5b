// Fuzz target: file bytes to both key formats, as the import and generate commands
// run them. Only the program's own errors (morvane::Erreur) are acceptable outcomes.
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "app/commande_import.h"
#include "app/generation.h"
#include "app/intervalle.h"
#include "commun/erreurs.h"
#include "text/codepage.h"
#include "text/nombre.h"
#include "text/unicode.h"

namespace {

using namespace morvane;

// Aborting, unlike throwing, cannot be caught by the handler around the generation, and the fuzzer
// keeps the input as a crash.
[[noreturn]] void echec(const char* quoi) {
    std::fprintf(stderr, "fuzz_cle: %s\n", quoi);
    std::abort();
}

// The lead byte gives the length of each sequence, then every following byte must have the form
// 10xxxxxx. For example 0xC3 shifted right by 5 is 6, so one more byte is expected.
bool utf8Valide(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A length of 0 means a stray continuation byte or an impossible lead byte. C0 and C1
        // could only begin overlong forms, and anything above F4 would pass U+10FFFF. The last
        // test refuses a cut sequence and keeps the loop below inside the text.
        if (n == 0 || c == 0xC0 || c == 0xC1 || c > 0xF4 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// What the import promises about a table it accepted.
void verifierTable(const dataset::Dataset& ds, const text::Regional& regional) {
    // Checked first because the loop below indexes both range tables by species.
    if (ds.min_.size() != ds.SpeciesList.size() || ds.max_.size() != ds.SpeciesList.size())
        echec("ranges do not match the species list");
    // Holds the case-folded species names. The first loop fills it and finds duplicates by a
    // failed insertion; the specimen loop then looks its labels up in it.
    std::set<std::string> cles;
    for (std::size_t s = 0; s < ds.SpeciesList.size(); ++s) {
        if (!cles.insert(text::CleSansCasse(ds.SpeciesList[s], regional)).second)
            echec("two species equal ignoring case");
        // A row may be shorter than the list of names, but the min and max rows must have the same
        // length. The loop below still asks for a bound for every name, including those past the
        // end of a short row.
        if (ds.min_[s].size() > ds.mesures.size() || ds.max_[s].size() != ds.min_[s].size())
            echec("a range row longer than the names or min and max rows apart");
        for (std::size_t j = 0; j < ds.mesures.size(); ++j) {
            const double a = dataset::BorneObservee(ds, s, j, false), b = dataset::BorneObservee(ds, s, j, true);
            if (std::isnan(a) || std::isnan(b)) echec("NaN in a range");
            // A minimum of +INF with a maximum of -INF marks a range without values. It has to be
            // let through here, since it would fail the a <= b test; a single value 3 gives a = b
            // = 3 and passes.
            const bool vide = a == INFINITY && b == -INFINITY;
            if (!vide && !(a <= b && std::isfinite(a) && std::isfinite(b))) echec("bad range");
        }
    }
    for (std::size_t k = 0; k < ds.specimens.size(); ++k) {
        const dataset::TSpecimen& s = ds.specimens[k];
        // Ids start at 2, so the specimen at index 0 carries id 2 and the one at index 5 carries
        // id 7.
        if (s.id != static_cast<std::int32_t>(k + 2)) echec("ids are not the line numbers");
        if (text::Trim(s.espece) != s.espece || !utf8Valide(s.espece)) echec("label not trimmed or not UTF-8");
        if (!cles.count(text::CleSansCasse(s.espece, regional))) echec("label missing from the species list");
        for (double v : s.caracteres)
            if (!std::isfinite(v)) echec("a value that is not finite");
    }
    for (const std::string& m : ds.mesures)
        if (text::Trim(m) != m || !utf8Valide(m)) echec("name not trimmed or not UTF-8");
}

// Needs at least one specimen, since it reads the first one to get the number of values; it is
// called only after an import that succeeded.
void verifierDerives(const dataset::Dataset& ds) {
    const std::size_t dim = ds.specimens.front().caracteres.size();
    for (std::size_t k = 0; k < ds.CaracteresOK.size(); ++k) {
        const std::int32_t j = ds.CaracteresOK[k];
        // A usable index must be valid both as a value of the first specimen and as a character
        // name, hence the smaller of the two sizes.
        if (j < 0 || static_cast<std::size_t>(j) >= std::min(dim, ds.mesures.size())) echec("usable index out of range");
        // Strictly ascending order also rules out duplicates.
        if (k > 0 && j <= ds.CaracteresOK[k - 1]) echec("usable characters not ascending");
    }
    if (ds.minecarts.size() != dim) echec("one gap per value of the first specimen");
    for (double g : ds.minecarts)
        if (!std::isfinite(g) || g < 0.1) echec("a gap that is not finite or below 0.1");
}

// Every number shown in an interval reads back, or is INF / -INF, or the text of the
// largest doubles, which lies just past them.
void verifierIntervalles(const dataset::Dataset& ds) {
    // At most 8 species by 8 characters, so 64 intervals, which bounds the work on a large table.
    for (std::size_t s = 0; s < std::min<std::size_t>(ds.SpeciesList.size(), 8); ++s)
        for (std::size_t j = 0; j < std::min<std::size_t>(ds.mesures.size(), 8); ++j) {
            const auto t = app::TexteIntervalle(ds, static_cast<int>(j), static_cast<int>(s), ",");
            // Starting with one bracket and ending with the other takes at least two characters,
            // so the subtraction below cannot wrap around.
            if (!t || !t->starts_with('[') || !t->ends_with(']')) echec("interval text");
            const std::string_view corps = std::string_view(*t).substr(1, t->size() - 2);
            const std::size_t milieu = corps.find(" ; ");
            if (milieu == std::string_view::npos) echec("interval text");
            // The separator is three characters long: in "1,5 ; 3" it is found at 3 and the second
            // number starts at 6. A second separator would stay in that half and make it
            // unreadable.
            for (std::string_view n : {corps.substr(0, milieu), corps.substr(milieu + 3)})
                if (n != "INF" && n != "-INF" && n != "1,79769313486232E308" && n != "-1,79769313486232E308" &&
                    !text::EssayerLireNombre(n, ","))
                    echec("interval number unreadable");
        }
}

// Line ends must be CR LF pairs. Each half looks for the other, so a lone CR and a lone LF are
// both caught, even at either end of the text.
void verifierTexte(const std::string& t) {
    if (!utf8Valide(t)) echec("key text is not UTF-8");
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\0') echec("NUL in the key text");
        if (t[i] == '\r' && (i + 1 == t.size() || t[i + 1] != '\n')) echec("CR without LF");
        if (t[i] == '\n' && (i == 0 || t[i - 1] != '\r')) echec("LF without CR");
    }
    // The result is dropped; the call is there to run the encoder on the text.
    text::EncoderCodePage(t);  // as saved
}

}  // namespace

// The window runs under the user's locale (Qt sets it from the environment): what
// the core writes and reads must not follow LC_NUMERIC. Stays "C" where the French
// locale is not installed.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "fr_FR.UTF-8");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const text::Regional fr{",", "fr"};
    const std::string_view octets(reinterpret_cast<const char*>(donnees), taille);
    dataset::Dataset ds;
    // Reading the table and finishing the import are reported separately, so the ranges are
    // checked even for an import that then stops, while the derived lists are checked only after
    // full success.
    const app::ResultatImportCommande import = app::ImporterOctets(ds, octets, fr);
    // A table read to its end keeps its ranges even when a later step fails.
    if (import.tableLue) verifierTable(ds, fr);
    if (!import.reussi) return 0;
    verifierDerives(ds);
    verifierIntervalles(ds);

    // A tolerant key groups the species whatever regrouperEspeces says: it is tried once.
    struct Regroupement {
        bool regrouper;
        double tolerance;
    };
    // Two methods, three groupings, equivalents on or off and two formats make up to 24 keys from
    // one table.
    for (tree::Methode methode : {tree::Methode::CART, tree::Methode::C45})
        for (const Regroupement g : {Regroupement{true, 0}, Regroupement{false, 0}, Regroupement{true, 0.1}})
            for (bool equivalents : {true, false})
                for (app::Format format : {app::Format::Arbre, app::Format::Botanique}) {
                    app::OptionsGeneration options;
                    options.regles.methode = methode;
                    options.regles.regrouperEspeces = g.regrouper;
                    options.regles.tolerance = g.tolerance;
                    options.caracteresEquivalents = equivalents;
                    options.format = format;
                    // The try sits inside the loops so that an Erreur ends only this combination
                    // and the next ones still run.
                    try {
                        const app::ResultatGeneration r = app::Generer(ds, options, ",");
                        // The message must be present exactly when there are fewer than 10
                        // specimens: 9 require it, 10 forbid it.
                        if (r.message.has_value() != (ds.specimens.size() < 10)) echec("10-specimen check");
                        // The message depends on the size of the table and not on the options, so
                        // the other combinations would only repeat it.
                        if (r.message) return 0;
                        if (!r.texte) echec("no text for a chosen format");
                        verifierTexte(*r.texte);
                    } catch (const Erreur&) {
                    }
                }
    return 0;
}
