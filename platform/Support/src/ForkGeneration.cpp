#include "Support/ForkGeneration.h"

#include <atomic>
#include <pthread.h>

namespace Support {

namespace {

std::atomic<std::uint64_t> gGeneration = 0;

void countFork() {
    gGeneration.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

std::uint64_t forkGeneration() {
    // Registered before the first cache can read the count, so no fork after it goes uncounted.
    static const bool registered = pthread_atfork(nullptr, countFork, countFork) == 0;
    // Uncounted forks would go unseen: every call then answers a new value, and no cache
    // trusts what it kept.
    if (!registered)
        return gGeneration.fetch_add(1, std::memory_order_relaxed) + 1;
    return gGeneration.load(std::memory_order_relaxed);
}

} // namespace Support
