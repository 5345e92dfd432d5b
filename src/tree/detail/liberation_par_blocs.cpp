/*
 * Dead bytes are counted per aligned block, and a block whose count reaches its full size is
 * handed back with madvise. The constructor lays out the blocks once; Mourir then cuts each
 * stretch along them, and threads share only the atomic counters. Which bytes died is not
 * recorded, so a byte reported twice would release a block too early. Outside Linux the counting
 * runs but releases nothing.
 */
#include "tree/detail/liberation_par_blocs.h"

#include <algorithm>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace morvane::tree::detail {

LiberationParBlocs::LiberationParBlocs(std::byte* debut, std::size_t octets) {
    const auto adresse = reinterpret_cast<std::uintptr_t>(debut);
    // Rounded up to a block boundary: address 20000 gives 32768, and with 50000 bytes two whole
    // blocks follow.
    const std::uintptr_t premier = (adresse + octetsParBloc - 1) / octetsParBloc * octetsParBloc;
    if (premier >= adresse + octets) return;
    m_blocs = (adresse + octets - premier) / octetsParBloc;
    if (m_blocs == 0) return;
    m_premier = debut + (premier - adresse);
    m_mortes = std::make_unique<std::atomic<std::uint32_t>[]>(m_blocs);
}

void LiberationParBlocs::Mourir(const std::byte* debut, std::size_t octets) {
    if (m_blocs == 0 || octets == 0) return;
    // Offsets from the first whole block, clipped to the whole blocks.
    const std::ptrdiff_t fin = debut + octets - m_premier, total = static_cast<std::ptrdiff_t>(m_blocs * octetsParBloc);
    std::ptrdiff_t o = std::max<std::ptrdiff_t>(debut - m_premier, 0);
    const std::ptrdiff_t f = std::min(fin, total);
    while (o < f) {
        const auto bloc = static_cast<std::size_t>(o) / octetsParBloc;
        const std::ptrdiff_t finBloc = static_cast<std::ptrdiff_t>((bloc + 1) * octetsParBloc);
        // A stretch from 10000 to 40000 adds 6384, 16384 and 7232 bytes to blocks 0, 1 and 2.
        const auto mortes = static_cast<std::uint32_t>(std::min(f, finBloc) - o);
        // Whoever kills its last bytes gives it back, after every other thread is done with it.
        if (m_mortes[bloc].fetch_add(mortes, std::memory_order_acq_rel) + mortes == octetsParBloc) {
#if defined(__linux__)
            ::madvise(m_premier + bloc * octetsParBloc, octetsParBloc, MADV_DONTNEED);
#endif
        }
        o = finBloc;
    }
}

}  // namespace morvane::tree::detail
