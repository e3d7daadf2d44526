// Telling that a fork happened since a per-process cache was filled, without a system call.
#pragma once

#include <cstdint>

namespace Support {

// How many forks this process has taken part in, as the parent or as the child, since the
// first call. A cache that keeps the value it was filled at knows, while the two are equal,
// that no other process has shared or copied what it holds since. Forks that run no fork
// handlers (vfork, a bare clone) are not counted.
std::uint64_t forkGeneration();

} // namespace Support
