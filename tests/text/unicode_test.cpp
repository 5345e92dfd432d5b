// Decoding, trimming, case rules, code page, regional settings.
#include "text/unicode.h"

#include <gtest/gtest.h>

#include "text/codepage.h"
#include "text/regional.h"

namespace morvane::text {
namespace {

TEST(DecoderFichierTexte, Cas) {
    const struct {
        std::string octets;
        std::string attendu;
    } cas[] = {
        {"\xEF\xBB\xBFgenre", "genre"},
        {"ab\xFF" "cd", "ab\xEF\xBF\xBD" "cd"},
        {"\xC3\xA9t\xC3", "\xC3\xA9t\xEF\xBF\xBD"},
        {std::string("ab\0cd", 5), "ab"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // an encoded surrogate
        {std::string("\xFF\xFEg\0\xE9\0", 6), "g\xC3\xA9"},         // UTF-16 LE
        {std::string("\xFE\xFF\0g\0\xE9", 6), "g\xC3\xA9"},         // UTF-16 BE
        {std::string("\xFF\xFEg\0\0\0h\0", 8), "g"},
        {"", ""},
        {"\xEF\xBB\xBF", ""},
    };
    for (const auto& c : cas) EXPECT_EQ(DecoderFichierTexte(c.octets), c.attendu);
}

// The bytes handed over (valid UTF-8 checked by blocks, then kept) decode as a copy of
// them does, wherever a NUL, a bad byte or a long character falls against the blocks.
TEST(DecoderFichierTexte, TamponRepriComme) {
    const std::string inseres[] = {std::string(1, '\0'), "\xFF", "\xC3\xA9", "\xE2\x82\xAC", "\xC3"};
    for (const std::string& insere : inseres) {
        for (std::size_t position = 0; position <= 40; ++position) {
            std::string t(48, 'a');
            t.insert(position, insere);
            EXPECT_EQ(DecoderFichierTexte(std::string(t)), DecoderFichierTexte(std::string_view(t))) << position;
            EXPECT_EQ(DecoderFichierTexte("\xEF\xBB\xBF" + t), DecoderFichierTexte(std::string_view(t))) << position;
        }
    }
}

TEST(Trim, RetireJusquAEspaceMaisPasEspaceInsecable) {
    EXPECT_EQ(Trim(" \t\r a b \x01"), "a b");
    EXPECT_EQ(Trim("\xC2\xA0x\xC2\xA0"), "\xC2\xA0x\xC2\xA0");
    EXPECT_EQ(Trim("   "), "");
}

TEST(EgauxSansCasse, ReglesDeLaLocale) {
    const Regional fr{",", "fr"};
    EXPECT_TRUE(EgauxSansCasse("Quercus robur", "quercus Robur", fr));
    EXPECT_TRUE(EgauxSansCasse("Érable", "érable", fr));
    EXPECT_FALSE(EgauxSansCasse("Quercus robur", "Quercus\xC2\xA0robur", fr));
    EXPECT_FALSE(EgauxSansCasse("Erable", "Érable", fr));
    const Regional tr{",", "tr"};
    EXPECT_TRUE(EgauxSansCasse("I", "\xC4\xB1", tr));   // I ~ dotless i
    EXPECT_FALSE(EgauxSansCasse("I", "i", tr));
    EXPECT_TRUE(EgauxSansCasse("I", "i", fr));
}

TEST(EncoderCodePage, Windows1252LisibleSansBom) {
    EXPECT_EQ(EncoderCodePage("é → Rosa\r\n"), "\xE9 -> Rosa\r\n");
    EXPECT_EQ(EncoderCodePage("α"), "?");
    EXPECT_EQ(EncoderCodePage(""), "");
    EXPECT_EQ(EncoderCodePage("œ€"), "\x9C\x80");
}

// Each character the page lacks is one "?" and counts once, whatever its length in
// UTF-8 or UTF-16; the key's arrow is written "->" and is not counted.
TEST(Encoder, CompteLesCaracteresRemplaces) {
    const struct {
        const char* texte;
        const char* octets;
        std::size_t remplaces;
    } cas[] = {
        {"é → Rosa", "\xE9 -> Rosa", 0},
        {"Łódź", "?\xF3" "d?", 2},
        {"ș ≤ α", "? ? ?", 3},
        {"\xE6\xA4\x8D\xE7\x89\xA9", "??", 2},  // CJK
        {"\xF0\x9F\x8C\xBF", "?", 1},             // outside the BMP: one character, two UTF-16 units
        {"", "", 0},
    };
    for (const auto& c : cas) {
        const TexteEncode e = Encoder(c.texte);
        EXPECT_EQ(e.octets, c.octets) << c.texte;
        EXPECT_EQ(e.remplaces, c.remplaces) << c.texte;
    }
    EXPECT_EQ(Encoder("Łódź", "UTF-8").remplaces, 0u);
}

TEST(Regional, SeparateurSelonLaLocale) {
    EXPECT_EQ(RegionalPour("fr_FR.UTF-8").separateurDecimal, ",");
    EXPECT_EQ(RegionalPour("fr_FR.UTF-8").langue, "fr");
    EXPECT_EQ(RegionalPour("en_US.UTF-8").separateurDecimal, ".");
    EXPECT_EQ(RegionalPour("C").separateurDecimal, ".");
    EXPECT_EQ(RegionalPour("de_DE@euro").separateurDecimal, ",");
}

}  // namespace
}  // namespace morvane::text
