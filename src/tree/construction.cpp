// The default thread count of a build.
#include "tree/construction.h"

#include <oneapi/tbb/info.h>

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace morvane::tree {

std::size_t FilsParDefaut() {
    if (const char* v = std::getenv("MORVANE_THREADS")) {
        const std::string_view texte(v);
        std::size_t n = 0;
        const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), n);
        if (erreur == std::errc() && fin == texte.data() + texte.size() && n > 0) return n;
    }
    // The cores this process may run on (affinity, cgroup limits), not those of the machine.
    return static_cast<std::size_t>(std::max(1, oneapi::tbb::info::default_concurrency()));
}

}  // namespace morvane::tree
