/*
 * Sweeps one open folder for leftover partial items: it reads all names first, tests each against
 * its maker's state and its owner, then discards the matching trees.
 */
#include "AbandonedPartials.h"

#include "FolderListing.h"
#include "PartialNames.h"
#include "TreeRemoval.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace FileOperations {

namespace {

bool isAbandoned(int folderFd, const std::string& name) {
    std::optional<ProcessInstance> maker = MakerOfPartialName(name);
    if (!maker)
        return false;
    // Another user's process may be hidden from this one's view of the process table.
    struct stat status;
    if (fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        status.st_uid != geteuid())
        return false;
    // Only a maker known to have ended condemns the entry; any other state leaves it in place.
    return StateOfInstance(*maker) == InstanceState::Ended;
}

} // namespace

int RemoveAbandonedPartials(int folderFd) {
    std::vector<std::string> names;
    if (ReadNamesKeepingAccessTime(folderFd, names) != 0)
        return 0;
    int removed = 0;
    for (const std::string& name : names) {
        if (!isAbandoned(folderFd, name))
            continue;
        DiscardTree(folderFd, name);
        struct stat status;
        // Looks again after the discard, so an entry that could not be removed is left out of the
        // count.
        if (fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
            ++removed;
    }
    return removed;
}

} // namespace FileOperations
