// The process's thread count, read from the environment and the affinity through oneTBB.
#include "commun/fils.h"

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string_view>

namespace morvane::commun {

namespace {

using oneapi::tbb::global_control;

std::atomic<std::size_t> filsDuProcessus{0};

std::size_t FilsDeLEnvironnement() {
    if (const char* v = std::getenv("MORVANE_THREADS")) {
        const std::string_view texte(v);
        std::size_t n = 0;
        const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), n);
        if (erreur == std::errc() && fin == texte.data() + texte.size() && n > 0) return n;
    }
    // oneTBB counts the cores that this process may run on, not those of the machine.
    return static_cast<std::size_t>(std::max(1, oneapi::tbb::info::default_concurrency()));
}

}  // namespace

std::size_t FilsDeCalcul(std::size_t demandes) {
    if (demandes > 0) return demandes;
    if (const std::size_t fixes = filsDuProcessus.load(std::memory_order_relaxed); fixes > 0) return fixes;
    return FilsDeLEnvironnement();
}

void FixerFilsDuProcessus(std::size_t fils) {
    static std::mutex verrou;
    // The limit lives until the next call or the end of the process.
    static std::optional<global_control> limite;
    const std::lock_guard garde(verrou);
    filsDuProcessus = fils;
    limite.reset();
    if (fils > 0) limite.emplace(global_control::max_allowed_parallelism, fils);
}

struct AutorisationDeFils::Limite {
    explicit Limite(std::size_t fils) : controle(global_control::max_allowed_parallelism, fils) {}
    global_control controle;
};

AutorisationDeFils::AutorisationDeFils(std::size_t fils) {
    if (fils > global_control::active_value(global_control::max_allowed_parallelism))
        m_limite = std::make_unique<Limite>(fils);
}

AutorisationDeFils::~AutorisationDeFils() = default;

}  // namespace morvane::commun
