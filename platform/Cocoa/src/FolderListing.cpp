#include "FolderListing.h"

#include "Support/ScopedFd.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace FileOperations {

namespace {

constexpr std::string_view kSidecarPrefix = "._";

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// `openFlags` are added to those of the stream's own descriptor.
int readNames(int folderFd, std::vector<std::string>& names, int openFlags = 0) {
    // The stream takes its own descriptor, so that the caller's stays open and unmoved.
    ScopedFd own(openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | openFlags));
    if (!own.isValid())
        return errno;
    std::unique_ptr<DIR, DirCloser> dir(fdopendir(own.get()));
    if (!dir)
        return errno;
    own.release(); // the stream owns it now
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (!entry)
            return errno;
        std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
}

class SidecarClassifier {
  public:
    explicit SidecarClassifier(const std::vector<std::string>& names)
        : mNames(names.begin(), names.end()) {}

    bool contains(const std::string& name) const { return mNames.contains(name); }

    // "._x" belongs to "x" when "x" is there and is an item itself; "._._x" thus belongs to
    // "._x" only when "._x" is not already the sidecar of "x".
    bool isSidecar(const std::string& name) {
        if (!name.starts_with(kSidecarPrefix))
            return false;
        if (auto known = mAnswers.find(name); known != mAnswers.end())
            return known->second;
        std::string owner = name.substr(kSidecarPrefix.size());
        bool answer = !owner.empty() && mNames.contains(owner) && !isSidecar(owner);
        mAnswers.emplace(name, answer);
        return answer;
    }

  private:
    std::unordered_set<std::string> mNames;
    std::unordered_map<std::string, bool> mAnswers;
};

} // namespace

std::string SidecarName(std::string_view name) {
    std::string sidecar(kSidecarPrefix);
    sidecar += name;
    return sidecar;
}

int ReadNamesKeepingAccessTime(int folderFd, std::vector<std::string>& names) {
    int error = readNames(folderFd, names, O_NOATIME);
    // Only the owner (or a process with CAP_FOWNER) may leave the access time alone.
    return error == EPERM ? readNames(folderFd, names) : error;
}

int ListFolder(int folderFd, std::vector<ListedItem>& out) {
    std::vector<std::string> names;
    if (int error = readNames(folderFd, names))
        return error;
    std::sort(names.begin(), names.end());
    SidecarClassifier classifier(names);
    out.clear();
    for (auto& name : names) {
        if (classifier.isSidecar(name))
            continue;
        bool hasSidecar = classifier.contains(SidecarName(name));
        out.push_back({std::move(name), hasSidecar});
    }
    return 0;
}

} // namespace FileOperations
