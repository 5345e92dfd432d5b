// Fuzz target: ParseCSVLine on arbitrary bytes, against the literal one-pass rule and its invariants.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/csv.h"

namespace {

// Each input goes through ParseCSVLine, and the fields are held first to bounds that follow from
// counting separators, quotes and bytes, then to the output of a slow reference splitter. Two
// further parses into vectors that already hold other content must give the same list. A check
// that fails prints its message and aborts, which the fuzzer reports as a crash. Nothing is
// carried from one input to the next.
std::string_view rogner(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 0x20) s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20) s.remove_suffix(1);
    return s;
}

// The rule character by character, with no fast path, as the reference.
std::vector<std::string> litteral(std::string_view ligne) {
    std::vector<std::string> champs;
    std::string champ;
    bool entreGuillemets = false;
    const std::size_t n = ligne.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = ligne[i];
        if (c == '"') {
            // A doubled quote is looked for before a toggle and works the same inside and outside
            // quotes. In """a;b" the first two quotes give one literal quote, the third opens, and
            // the last closes, so the single field is "a;b with its separator kept.
            if (i + 1 < n && ligne[i + 1] == '"') {
                champ += '"';
                ++i;
            } else {
                entreGuillemets = !entreGuillemets;
            }
        } else if (c == ';' && entreGuillemets) {
            champ += ';';
        } else if (c == ';') {
            champs.emplace_back(rogner(champ));
            champ.clear();
        } else {
            champ += c;
        }
    }
    // The test looks at the field before trimming, so a line of one space still gives one empty
    // field. A final separator gives an empty last field: a; yields two.
    if (!champ.empty() || (n > 0 && ligne[n - 1] == ';')) champs.emplace_back(rogner(champ));
    return champs;
}

[[noreturn]] void echec(const char* quoi) {
    std::fprintf(stderr, "fuzz_parse_csv_line: %s\n", quoi);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const std::string_view ligne(reinterpret_cast<const char*>(donnees), taille);
    std::vector<std::string> champs;
    morvane::dataset::ParseCSVLine(ligne, champs);

    std::size_t separateurs = 0, guillemets = 0;
    for (char c : ligne) {
        separateurs += c == ';';
        guillemets += c == '"';
    }
    if (champs.size() > separateurs + 1) echec("more fields than separators + 1");
    if (ligne.empty() && !champs.empty()) echec("an empty line gave a field");
    // Quotes are excluded because a; followed by a lone quote leaves the last field without bytes
    // and does not end in a separator, giving one field for one separator.
    if (guillemets == 0 && !ligne.empty() && champs.size() != separateurs + 1)
        echec("a line without quotes must give separators + 1 fields");
    std::size_t octets = 0;
    for (const std::string& c : champs) {
        // Without the unsigned casts, bytes from 0x80 up would be negative where char is signed
        // and would pass for blanks.
        if (!c.empty() && (static_cast<unsigned char>(c.front()) <= 0x20 || static_cast<unsigned char>(c.back()) <= 0x20))
            echec("a field is not trimmed");
        octets += c.size();
    }
    if (octets > ligne.size()) echec("the fields hold more bytes than the line");
    if (champs != litteral(ligne)) echec("differs from the literal rule");

    // The list given in may hold anything: a longer list of other fields, then a shorter one.
    std::vector<std::string> reutilisee(champs.size() + 3, std::string(40, 'x'));
    morvane::dataset::ParseCSVLine(ligne, reutilisee);
    if (reutilisee != champs) echec("a reused list changes the result");
    // One leftover field is shorter than a result of two or more, so the parser must grow the list
    // as well as overwrite it.
    reutilisee.assign(1, ";");
    morvane::dataset::ParseCSVLine(ligne, reutilisee);
    if (reutilisee != champs) echec("a reused short list changes the result");
    return 0;
}
