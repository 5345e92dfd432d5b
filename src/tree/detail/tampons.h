// A thread's buffers let go of their room when they are about to take far less than they
// hold, so that the first nodes' room does not stay with every thread while the tree grows.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace morvane::tree::detail {

// A buffer about to take n elements lets go of its room when that room is far more than n.
// The first nodes are as large as the table and the last ones are small, so the buffers of
// every thread would otherwise hold the first nodes' room while the tree grows.
inline bool LacherLaPlace(std::size_t capacite, std::size_t n, std::size_t octetsParElement) {
    constexpr std::size_t octetsGardes = std::size_t{1} << 20;
    return capacite * octetsParElement > octetsGardes && capacite > 4 * n;
}

// Vider empties a buffer that is about to take n elements.
template <class T>
void Vider(std::vector<T>& v, std::size_t n) {
    if (LacherLaPlace(v.capacity(), n, sizeof(T))) std::vector<T>().swap(v);
    v.clear();
}

// A thread's raw buffer holds its bytes with their count.
struct TamponOctets {
    std::unique_ptr<std::byte[]> octets;
    std::size_t capacite = 0;
};

// Reserver gives the room of a thread's buffer for `octets` bytes.
inline std::byte* Reserver(TamponOctets& t, std::size_t octets) {
    if (octets > t.capacite || LacherLaPlace(t.capacite, octets, 1)) {
        t.octets = std::make_unique_for_overwrite<std::byte[]>(octets);
        t.capacite = octets;
    }
    return t.octets.get();
}

}  // namespace morvane::tree::detail
