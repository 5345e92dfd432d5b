// The user's decimal separator and case rules, from the environment's locale names.
#include "text/regional.h"

#include <cstdlib>
#include <string>

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>

namespace morvane::text {

namespace {

// Derives the decimal separator and the language from POSIX locale names, using ICU's locale data.
// When the names come from the environment, the first variable that is set and not empty wins, so
// the order of each list is its priority.
std::string premiereVariable(std::initializer_list<const char*> noms) {
    for (const char* nom : noms) {
        const char* v = std::getenv(nom);
        if (v != nullptr && *v != '\0') return v;
    }
    return {};
}

// "fr_FR.UTF-8@euro" -> "fr_FR"; "C" and "POSIX" have no regional rules.
std::string nomIcu(const std::string& nomLocale) {
    std::string nom = nomLocale.substr(0, nomLocale.find_first_of(".@"));
    // Compared after the cut, so "C.UTF-8" counts as "C" too.
    if (nom == "C" || nom == "POSIX") return "en_US_POSIX";
    return nom;
}

// Returns a string, not a char, since a separator can take several UTF-8 bytes.
std::string separateurPour(const std::string& nomLocale) {
    UErrorCode statut = U_ZERO_ERROR;
    icu::DecimalFormatSymbols symboles(icu::Locale(nomIcu(nomLocale).c_str()), statut);
    if (U_FAILURE(statut)) return ".";
    std::string sep;
    symboles.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol).toUTF8String(sep);
    return sep.empty() ? "." : sep;
}

std::string languePour(const std::string& nomLocale) {
    return icu::Locale(nomIcu(nomLocale).c_str()).getLanguage();
}

}  // namespace

Regional RegionalPour(const std::string& nomLocale) {
    return Regional{separateurPour(nomLocale), languePour(nomLocale)};
}

Regional RegionalDepuisEnvironnement() {
    // Resolved apart from the case rules: with only LC_NUMERIC=fr_FR and LANG=en_US set, the
    // result is a comma and "en".
    const std::string numerique = premiereVariable({"LC_ALL", "LC_NUMERIC", "LANG"});
    const std::string casse = premiereVariable({"LC_ALL", "LC_CTYPE", "LANG"});
    return Regional{separateurPour(numerique), languePour(casse)};
}

}  // namespace morvane::text
