#include "PathCache.h"

#include <map>
#include <mutex>
#include <utility>

namespace {

// Enough for every item a Finder window or a paste works on; past it the hints start over.
constexpr size_t kMaximumRememberedPaths = 4096;

using ObjectKey = std::pair<UInt64, UInt64>;

std::mutex gLock;
std::map<ObjectKey, std::string> gPaths;

ObjectKey KeyOf(const FSRefData& identity) {
    return {identity.device, identity.inode};
}

} // namespace

void RememberPath(const FSRefData& identity, const std::string& path) {
    std::lock_guard lock(gLock);
    if (gPaths.size() >= kMaximumRememberedPaths)
        gPaths.clear();
    gPaths[KeyOf(identity)] = path;
}

std::optional<std::string> RememberedPath(const FSRefData& identity) {
    std::lock_guard lock(gLock);
    auto found = gPaths.find(KeyOf(identity));
    if (found == gPaths.end())
        return std::nullopt;
    return found->second;
}
