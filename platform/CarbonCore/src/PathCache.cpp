#include "PathCache.h"

#include <map>
#include <mutex>
#include <utility>

namespace {

// Enough for every item a Finder window or a paste works on (a selection of 10,000 items is
// made into references before any is used, and a forgotten hint costs a volume search); past it
// the hints start over. About 150 bytes an entry.
constexpr size_t kMaximumRememberedPaths = 65536;

using ObjectKey = std::pair<UInt64, UInt64>;

std::mutex gLock;
std::map<ObjectKey, std::string> gPaths;

ObjectKey keyOf(const FSRefData& identity) {
    return {identity.device, identity.inode};
}

} // namespace

void RememberPath(const FSRefData& identity, const std::string& path) {
    std::lock_guard lock(gLock);
    if (gPaths.size() >= kMaximumRememberedPaths)
        gPaths.clear();
    gPaths[keyOf(identity)] = path;
}

std::optional<std::string> RememberedPath(const FSRefData& identity) {
    std::lock_guard lock(gLock);
    auto found = gPaths.find(keyOf(identity));
    if (found == gPaths.end())
        return std::nullopt;
    return found->second;
}
