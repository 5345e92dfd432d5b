// Giving back to the system, while a build runs, the parts of a large array that it is done
// with: the presorted orders are as large as the table's values, and the nodes finished
// early no longer need theirs while the tree grows.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace morvane::tree::detail {

// Stretches of an array die in any order, from any thread, each byte once. Each block of
// the array that lies wholly inside it goes back to the system once all its bytes are dead,
// and then reads as zeros; the partial blocks at its ends are kept.
class LiberationParBlocs {
public:
    static constexpr std::size_t octetsParBloc = std::size_t{16} << 10;  // four pages

    LiberationParBlocs() = default;
    LiberationParBlocs(std::byte* debut, std::size_t octets);

    void Mourir(const std::byte* debut, std::size_t octets);

private:
    std::byte* m_premier = nullptr;  // the first whole block
    std::size_t m_blocs = 0;
    std::unique_ptr<std::atomic<std::uint32_t>[]> m_mortes;  // dead bytes per block
};

}  // namespace morvane::tree::detail
