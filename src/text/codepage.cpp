// Conversion of UTF-8 text to an 8-bit code page through ICU.
#include "text/codepage.h"

#include <memory>
#include <string>

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/unistr.h>

#include "commun/erreurs.h"

namespace morvane::text {

namespace {

// Converts UTF-8 text to the bytes of a code page and counts the characters that had to be
// replaced. Encoder gives ICU a callback whose context is a Comptage local to the call; the
// callback increments it during the conversion, and Encoder returns the total with the bytes.
struct Comptage {
    std::size_t remplaces = 0;
};

// ICU's own substitution, counting each character it writes "?" for.
void compterEtSubstituer(const void* contexte, UConverterFromUnicodeArgs* args, const UChar* unites,
                         int32_t longueur, UChar32 point, UConverterCallbackReason raison, UErrorCode* statut) {
    // The later reasons signal a reset, close or clone of the converter, not a character.
    if (raison <= UCNV_IRREGULAR) ++static_cast<Comptage*>(const_cast<void*>(contexte))->remplaces;
    // A null context asks for plain substitution; ICU would read the counter as an option string.
    UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, unites, longueur, point, raison, statut);
}

}  // namespace

TexteEncode Encoder(std::string_view utf8, const char* codePage) {
    if (ucnv_compareNames(codePage, "UTF-8") == 0) return {std::string(utf8), 0};
    // The arrow of the botanical key has a legible ASCII form.
    icu::UnicodeString texte = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    // Done before the conversion, so the callback never meets the arrow and does not count it.
    texte.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x2192)), icu::UnicodeString("->", -1, US_INV));

    UErrorCode statut = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> conv(ucnv_open(codePage, &statut), &ucnv_close);
    if (U_FAILURE(statut)) throw Erreur(std::string("Page de code inconnue : ") + codePage);
    ucnv_setSubstChars(conv.get(), "?", 1, &statut);
    Comptage comptage;
    ucnv_setFromUCallBack(conv.get(), compterEtSubstituer, &comptage, nullptr, nullptr, &statut);
    // ICU calls return at once when the status already holds a failure, so the conversion starts
    // from a reset one.
    statut = U_ZERO_ERROR;

    // Two bytes per UTF-16 unit plus 16: ten units get 36. Output that does not fit ends in the
    // exception below.
    std::string sortie(static_cast<std::size_t>(texte.length()) * 2 + 16, '\0');
    const int32_t n = ucnv_fromUChars(conv.get(), sortie.data(), static_cast<int32_t>(sortie.size()),
                                      texte.getBuffer(), texte.length(), &statut);
    if (U_FAILURE(statut) && statut != U_STRING_NOT_TERMINATED_WARNING)
        throw Erreur(std::string("Conversion en ") + codePage + " impossible");
    sortie.resize(static_cast<std::size_t>(n));
    return {std::move(sortie), comptage.remplaces};
}

std::string EncoderCodePage(std::string_view utf8, const char* codePage) {
    return Encoder(utf8, codePage).octets;
}

}  // namespace morvane::text
