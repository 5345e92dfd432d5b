// Number text and number reading, with the French comma.
#include "text/nombre.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstdint>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "commun/erreurs.h"

namespace morvane::text {
namespace {

TEST(TexteNombre, ReglesDePositionEtDeNotationScientifique) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double valeur;
        const char* attendu;
    } cas[] = {
        {6.5, "6,5"},
        {3.0, "3"},
        {-1, "-1"},
        {0, "0"},
        {-0.0, "0"},
        {0.0001, "0,0001"},
        {0.00001, "1E-5"},
        {0.000123, "0,000123"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1234567890123456.0, "1,23456789012346E15"},
        {-2.5e-7, "-2,5E-7"},
        {1.1, "1,1"},
        {0.1 + 0.2, "0,3"},
        {1.0 / 3.0, "0,333333333333333"},
        {2.0 / 3.0, "0,666666666666667"},
        {1.7976931348623157e308, "1,79769313486232E308"},
        {-1.7976931348623157e308, "-1,79769313486232E308"},
        {4.9406564584124654e-324, "4,94065645841247E-324"},
        {999999999999999.9, "1E15"},
        {100, "100"},
        {1e14, "100000000000000"},
        {inf, "INF"},
        {-inf, "-INF"},
        // The exact binary value of 0.5000000000000005 lies above the tie.
        {1.0000000000000025, "1"},
        // Exact ties at the 16th digit go to even.
        {1000000000000005.0, "1E15"},
        {1000000000000015.0, "1,00000000000002E15"},
        {-1000000000000025.0, "-1,00000000000002E15"},
    };
    for (const auto& c : cas) EXPECT_EQ(TexteNombre(c.valeur, ","), c.attendu) << c.valeur;
    EXPECT_EQ(TexteNombre(6.5, "."), "6.5");
}

// A value read from a cell of a few decimals is written back as that decimal, whatever
// its digits: the text built here from m and k, not from the double.
TEST(TexteNombre, DecimalesDUneMesure) {
    std::mt19937_64 hasard(20261218);
    for (int essai = 0; essai < 200000; ++essai) {
        const int k = static_cast<int>(hasard() % 12);
        const int chiffres = 1 + static_cast<int>(hasard() % 15);
        std::uint64_t m = hasard() % static_cast<std::uint64_t>(std::pow(10.0, chiffres));
        if (m == 0) continue;
        const bool negatif = hasard() % 2 == 0;
        std::string entier = std::to_string(m);
        if (static_cast<int>(entier.size()) <= k) entier.insert(0, static_cast<std::size_t>(k) + 1 - entier.size(), '0');
        std::string partie = entier.substr(entier.size() - static_cast<std::size_t>(k));
        while (!partie.empty() && partie.back() == '0') partie.pop_back();
        std::string attendu = (negatif ? "-" : "") + entier.substr(0, entier.size() - static_cast<std::size_t>(k));
        if (!partie.empty()) attendu += "," + partie;
        const double v = (negatif ? -1.0 : 1.0) * static_cast<double>(m) / std::pow(10.0, k);
        // Below 10^-4 the text is scientific: not this test's case.
        if (std::fabs(v) < 1e-4) continue;
        ASSERT_EQ(TexteNombre(v, ","), attendu) << m << " / 10^" << k;
    }
}

TEST(LireNombre, GrammaireDesCellules) {
    const struct {
        const char* texte;
        std::optional<double> attendu;
    } cas[] = {
        {"12,5", 12.5},
        {"12.5", std::nullopt},
        {"1,5E2", 150},
        {",", 0},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"1e", 1},
        {"1E+", 1},
        {"-0,25", -0.25},
        {"5,", 5},
        {",5", 0.5},
        {"+3", 3},
        {"  7  ", 7},
        {"\t7", std::nullopt},
        {"1 000", std::nullopt},
        {"1,5,2", std::nullopt},
        {"e5", std::nullopt},
        {",e5", 0},
        {"INF", std::nullopt},
        {"NAN", std::nullopt},
        {"0x10", std::nullopt},
        {"", std::nullopt},
        {"1e-3", 0.001},
        {"0,1", 0.1},
        {"1e999999999", std::nullopt},
        {"1e308", 1e308},
        {"2e308", std::nullopt},
        {"1e-999999999", 0},
        {"0,0000000000000000001", 1e-19},
        {"4,9406564584124654E-324", 4.9406564584124654e-324},
        {"1e-400", 0},
        {"00000000000000000000000000001", 1},
        {"1e0000000000000000000002", 100},
        {"-1", -1},
    };
    for (const auto& c : cas) {
        const auto v = EssayerLireNombre(c.texte, ",");
        EXPECT_EQ(v.has_value(), c.attendu.has_value()) << c.texte;
        if (v && c.attendu) {
            EXPECT_EQ(*v, *c.attendu) << c.texte;
        }
    }
}

// A window toolkit sets the process locale to the user's: the conversions must not follow it.
TEST(TexteNombre, IndependantDeLaLocaleDuProcessus) {
    const std::string avant = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "fr_FR.UTF-8") == nullptr) GTEST_SKIP() << "locale fr_FR.UTF-8 absente";
    const std::string texte = TexteNombre(4.3, ",");
    const std::string point = TexteNombre(1234.5, ".");
    const auto lu = EssayerLireNombre("2,5", ",");
    std::setlocale(LC_ALL, avant.c_str());
    EXPECT_EQ(texte, "4,3");
    EXPECT_EQ(point, "1234.5");
    EXPECT_EQ(lu, std::optional<double>(2.5));
}

TEST(LireNombre, MoinsZeroEstNegatif) {
    const double v = LireNombre("-0", ",");
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(std::signbit(v));
    EXPECT_EQ(TexteNombre(v, ","), "0");
}

TEST(LireNombre, DonneLeDoubleLePlusProche) {
    // Exactly halfway between two doubles: ties to even.
    EXPECT_EQ(LireNombre("9007199254740993", ","), 9007199254740992.0);
    EXPECT_EQ(LireNombre("0,1", ","), 0.1);
    EXPECT_EQ(LireNombre("2,2250738585072011e-308", ","), 2.2250738585072011e-308);
}

// The cells of measured tables take a shorter way than other numbers: the value must be
// the nearest double all the same, at every length of mantissa and of decimals, with a
// separator of one or two bytes, with leading zeros and signs.
TEST(LireNombre, DecimauxCourtsDonnentLeDoubleLePlusProche) {
    std::mt19937_64 gen(7);
    for (const std::string separateur : {",", "\u066B"}) {
        for (int essai = 0; essai < 20000; ++essai) {
            const int chiffres = 1 + static_cast<int>(gen() % 17);  // up to 17: past the short way too
            std::string entiers, decimales;
            for (int k = 0; k < chiffres; ++k) (k % 3 == 0 && gen() % 2 ? entiers : decimales) += char('0' + gen() % 10);
            if (entiers.empty() && decimales.empty()) entiers = "0";
            const char* const signes[] = {"", "-", "+"};
            const std::string signe = signes[gen() % 3];
            const std::string cellule =
                signe + entiers + (decimales.empty() && gen() % 2 ? "" : separateur + decimales);
            const std::string norme = (signe == "-" ? "-" : "") + (entiers.empty() ? "0" : entiers) + "." +
                                      (decimales.empty() ? "0" : decimales);
            double attendu = 0;
            std::from_chars(norme.data(), norme.data() + norme.size(), attendu);
            const std::optional<double> lu = EssayerLireNombre(cellule, separateur);
            ASSERT_TRUE(lu) << cellule;
            EXPECT_EQ(*lu, attendu) << cellule;
            EXPECT_EQ(std::signbit(*lu), std::signbit(attendu)) << cellule;
        }
    }
    // 22 decimals is the last exact power of ten; 23 go the long way.
    EXPECT_EQ(LireNombre("0,0000000000000000000001", ","), 1e-22);
    EXPECT_EQ(LireNombre("0,00000000000000000000003", ","), 3e-23);
    EXPECT_EQ(LireNombre("000000000000000000000000012,5", ","), 12.5);
}

TEST(LireNombre, RejetPorteLeTexte) {
    try {
        LireNombre("abc", ",");
        FAIL();
    } catch (const ErreurConversion& e) {
        EXPECT_STREQ(e.what(), "'abc' n'est pas une valeur en virgule flottante correcte");
    }
}

TEST(LireNombre, AllerRetourParLeTexte) {
    for (double v : {0.1, 1.5, 89.5575, 1234.5678, 1e-7, 6.02e23, -3.25}) {
        const double relu = LireNombre(TexteNombre(v, ","), ",");
        EXPECT_EQ(TexteNombre(relu, ","), TexteNombre(v, ","));
    }
}

// A number whose nearest double is infinite is not a number: the 15-digit text of the
// largest doubles, 1,79769313486232E308, is just past the largest double.
TEST(LireNombre, TropGrandPourUnDoubleNEstPasUnNombre) {
    const double max = std::numeric_limits<double>::max();
    const struct {
        const char* texte;
        std::optional<double> attendu;
    } cas[] = {
        {"1,79769313486232E308", std::nullopt},
        {"-1,79769313486232E308", std::nullopt},
        {"  +1,79769313486232e+308  ", std::nullopt},
        {"179769313486232E294", std::nullopt},
        {"1,7976931348623157E308", max},
        {"-1,7976931348623157E308", -max},
        {"1,7976931348623158E308", max},  // below max + half an ulp: rounds to max
        {"1,7976931348623159E308", std::nullopt},
        {"1,79769313486231E308", 1.79769313486231e308},
        {"1,79769313486233E308", std::nullopt},
        {"-1,8E308", std::nullopt},
        {"2e308", std::nullopt},
    };
    for (const auto& c : cas) EXPECT_EQ(EssayerLireNombre(c.texte, ","), c.attendu) << c.texte;
    EXPECT_THROW(corrigeSeparateurDecimal("1.79769313486232E308", ","), ErreurConversion);
    EXPECT_THROW(LireNombre("1,79769313486232E308", ","), ErreurConversion);
    // Below the largest doubles' text, what is written reads back.
    for (double v : {1.79769313486231e308, 1.7976931348623149e308, -1.7976931348623149e308}) {
        const std::string texte = TexteNombre(v, ",");
        EXPECT_EQ(TexteNombre(LireNombre(texte, ","), ","), texte) << v;
    }
}

TEST(CorrigeSeparateurDecimal, PointEtVirguleAcceptes) {
    EXPECT_EQ(corrigeSeparateurDecimal("2.5", ","), 2.5);
    EXPECT_EQ(corrigeSeparateurDecimal("2,5", ","), 2.5);
    EXPECT_EQ(corrigeSeparateurDecimal("0.25", "."), 0.25);
    EXPECT_EQ(corrigeSeparateurDecimal("1e-3", ","), 0.001);
    EXPECT_EQ(corrigeSeparateurDecimal(".", ","), 0);
    EXPECT_EQ(corrigeSeparateurDecimal(",", ","), 0);
    EXPECT_THROW(corrigeSeparateurDecimal("1 000", ","), ErreurConversion);
    EXPECT_THROW(corrigeSeparateurDecimal("", ","), ErreurConversion);
    try {
        corrigeSeparateurDecimal("1.5,2", ",");
        FAIL();
    } catch (const ErreurConversion& e) {
        EXPECT_STREQ(e.what(), "'1,5,2' n'est pas une valeur en virgule flottante correcte");
    }
}

}  // namespace
}  // namespace morvane::text
