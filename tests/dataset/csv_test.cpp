// ParseCSVLine: splitting and quoting.
#include "dataset/csv.h"

#include <gtest/gtest.h>

namespace morvane::dataset {
namespace {

// An empty line yields no field, but a line of blanks yields one empty field. Quotes protect a
// separator yet not outer blanks, so "\" x \"" becomes "x", and a doubled quote inside "x;\"\";y"
// yields one literal quote.
TEST(ParseCSVLine, DecoupageEtGuillemets) {
    const struct {
        const char* ligne;
        std::vector<std::string> champs;
    } cas[] = {
        {"a;b", {"a", "b"}},
        {"a;b;", {"a", "b", ""}},
        {";", {"", ""}},
        {"", {}},
        {"a;   ", {"a", ""}},
        {"x;\"a;b\";y", {"x", "a;b", "y"}},
        {"x;\"\";y", {"x", "\"", "y"}},
        {"\"\"\"\"", {"\"\""}},
        {"\"ab\"cd", {"abcd"}},
        {"\" x \";y", {"x", "y"}},
        {"x;\"a;b", {"x", "a;b"}},
        {"a;\"", {"a"}},
        {" genre ; espece ", {"genre", "espece"}},
        {";;;", {"", "", "", ""}},
        {"   ", {""}},
    };
    // Starts non-empty and is reused across cases, so a call that appended, or returned early on
    // the empty line without clearing, would fail.
    std::vector<std::string> champs{"reste"};
    for (const auto& c : cas) {
        ParseCSVLine(c.ligne, champs);
        EXPECT_EQ(champs, c.champs) << c.ligne;
    }
}

}  // namespace
}  // namespace morvane::dataset
