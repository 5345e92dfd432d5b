// Bob Jenkins' lookup3 hash (hashlittle), whose values fix the species-count map's order.
#pragma once

#include <cstddef>
#include <cstdint>

namespace morvane::tree {

std::uint32_t hashlittle(const void* key, std::size_t length, std::uint32_t initval);

}  // namespace morvane::tree
