// The user's regional settings that the core depends on, passed in explicitly.
#pragma once

#include <string>

namespace morvane::text {

struct Regional {
    std::string separateurDecimal = ",";  // UTF-8, usually one character
    std::string langue = "fr";            // ISO 639 code; decides the case rules of labels
};

// From LC_ALL, then LC_NUMERIC (separator) / LC_CTYPE (case rules), then LANG,
// read through ICU's locale data so no system locale needs to be installed.
Regional RegionalDepuisEnvironnement();

// The settings for a named locale ("fr_FR.UTF-8", "en_US", "C").
Regional RegionalPour(const std::string& nomLocale);

}  // namespace morvane::text
