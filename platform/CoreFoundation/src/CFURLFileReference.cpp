// File URLs for file references and HFS paths: the places where Core Foundation asks the File
// Manager about the objects that URLs name.
#include "CFURLObject.h"

#include "CarbonCore/Files.h"
#include "CarbonCore/HFSPaths.h"

#include <climits>
#include <sys/stat.h>
#include <vector>

CFURLRef CFURLCreateFromFSRef(CFAllocatorRef, const FSRef* fsRef) {
    if (!fsRef)
        return nullptr;
    std::vector<UInt8> path(PATH_MAX * 4);
    if (FSRefMakePath(fsRef, path.data(), static_cast<UInt32>(path.size())) != noErr)
        return nullptr;
    // The object was found at that path just now; a look there tells its kind, as its catalog
    // information would (a link is a link), without locating it all over again.
    const char* found = reinterpret_cast<const char*>(path.data());
    struct stat status;
    if (lstat(found, &status) != 0)
        return nullptr;
    return CF::makeFileURL(found, S_ISDIR(status.st_mode));
}

// A URL names the item at its path: a symbolic link there is the link, not what it points to.
Boolean CFURLGetFSRef(CFURLRef url, FSRef* fsRef) {
    const CF::URL* u = CF::url(url);
    if (!u || !u->path() || !fsRef)
        return false;
    return FSPathMakeRefWithOptions(reinterpret_cast<const UInt8*>(u->path()->c_str()),
                                    kFSPathMakeRefDoNotFollowLeafSymlink, fsRef, nullptr) == noErr;
}

namespace CF {

std::optional<std::string> posixPathFromHFS(const std::string& hfsPath) {
    return POSIXPathFromHFSPath(hfsPath);
}

std::optional<std::string> hfsPathFromPOSIX(const std::string& posixPath) {
    return HFSPathFromPOSIXPath(posixPath);
}

} // namespace CF
