#include "KeptFolders.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

namespace FileOperations {

namespace {

// A paste takes its items from a folder or two, and puts them in one: a few descriptors serve
// it, and a batch over many folders holds no more than these.
constexpr size_t kMostKept = 4;

} // namespace

int OpenFolder(const std::string& path) {
    return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int KeptFolders::folderAt(const std::string& path) {
    auto kept = std::find_if(mFolders.begin(), mFolders.end(),
                             [&path](const Folder& folder) { return folder.path == path; });
    struct stat status;
    if (kept != mFolders.end()) {
        if (stat(path.c_str(), &status) != 0)
            return -1;
        if (status.st_dev == kept->device && status.st_ino == kept->inode) {
            // Last to go: the operation that asked holds it while it opens its other folder.
            std::rotate(kept, kept + 1, mFolders.end());
            return mFolders.back().fd.get();
        }
        mFolders.erase(kept);
    }
    ScopedFd opened(OpenFolder(path));
    if (!opened.isValid() || fstat(opened.get(), &status) != 0)
        return -1;
    if (mFolders.size() == kMostKept)
        mFolders.erase(mFolders.begin()); // the one used longest ago
    mFolders.push_back({path, std::move(opened), status.st_dev, status.st_ino});
    return mFolders.back().fd.get();
}

} // namespace FileOperations
