// How many threads oneTBB may run at once, raised for as long as a build or a rendering needs.
#pragma once

#include <oneapi/tbb/global_control.h>

#include <cstddef>
#include <optional>

namespace morvane::tree {

// While it lives, oneTBB may run `fils` threads at once, beyond the cores when the user asks
// for that (--threads, MORVANE_THREADS): an arena larger than the allowed parallelism would
// otherwise run fewer threads and print its own warning, in English, on the error output.
class AutorisationDeFils {
public:
    explicit AutorisationDeFils(std::size_t fils) {
        using oneapi::tbb::global_control;
        if (fils > global_control::active_value(global_control::max_allowed_parallelism))
            m_limite.emplace(global_control::max_allowed_parallelism, fils);
    }

private:
    std::optional<oneapi::tbb::global_control> m_limite;
};

}  // namespace morvane::tree
