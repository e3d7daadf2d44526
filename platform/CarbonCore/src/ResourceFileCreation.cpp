/*
 * Makes the data file first, then its sidecar, then applies the catalog information, and deletes
 * both files if a later step fails. The name is checked and converted before anything is created.
 * The undo depends on the exclusive create: once that has succeeded, the data file is known to be
 * this call's own.
 */
#include "ResourceFileCreation.h"
#include "CarbonCore/ErrnoStatus.h"
#include "PathText.h"
#include "RefPath.h"
#include "ResourceFork.h"
#include "SidecarFile.h"
#include "UnicodeNames.h"

#include "CarbonCore/HFSPaths.h"
#include "CarbonCore/MacErrors.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr std::size_t kMaxNameLength = 255; // UTF-16 units, as on HFS+

OSErr posixNameOf(std::u16string_view hfsName, std::string& out) {
    // The length is counted in UTF-16 units before conversion: 255 pass and 256 give bdNamErr,
    // however many UTF-8 bytes they take.
    if (hfsName.empty() || hfsName.size() > kMaxNameLength)
        return bdNamErr;
    std::string name = POSIXNameFromHFSName(UTF8FromUTF16(hfsName));
    // A '/' here was a ':' in the HFS name, which can't be part of one.
    if (name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return bdNamErr;
    out = std::move(name);
    return noErr;
}

OSErr createEmptyFile(const std::string& path) {
    // O_EXCL makes the check for an existing item and the creation one step, so an existing file
    // is neither opened nor truncated.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? dupFNErr : StatusFromErrno(errno);
    close(fd);
    return noErr;
}

// An empty list still serializes to a full header and map. ResourceFile::open needs them for a
// read-only open, where a fork of no bytes gives eofErr.
OSErr giveEmptyResourceFork(const std::string& path) {
    AppleDouble::Sidecar sidecar;
    if (OSErr status = ResourceFork::Serialize({}, sidecar.resourceFork); status != noErr)
        return status;
    return AppleDouble::ReplaceSidecar(path, sidecar);
}

OSErr applyCatalogInfo(const std::string& path, FSCatalogInfoBitmap whichInfo,
                       const FSCatalogInfo* catalogInfo, FSRef& ref) {
    // The reference is made even when there is no catalog information to set, because the caller
    // may want it in newRef.
    OSStatus status = FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr);
    if (status != noErr)
        return static_cast<OSErr>(status);
    whichInfo &= kFSCatInfoSettableInfo;
    if (!catalogInfo || whichInfo == kFSCatInfoNone)
        return noErr;
    return FSSetCatalogInfo(&ref, whichInfo, catalogInfo);
}

} // namespace

OSErr CreateResourceFile(const FSRef& parentRef, std::u16string_view hfsName,
                         FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo,
                         FSRef* newRef) {
    std::string name;
    if (OSErr status = posixNameOf(hfsName, name); status != noErr)
        return status;
    std::string folder;
    if (OSErr status = PathOfRef(parentRef, folder); status != noErr)
        return status;
    std::string path = ChildPathOf(folder, name);
    if (OSErr status = createEmptyFile(path); status != noErr)
        return status;

    FSRef ref{};
    OSErr status = giveEmptyResourceFork(path);
    if (status == noErr)
        status = applyCatalogInfo(path, whichInfo, catalogInfo, ref);
    if (status != noErr) {
        unlink(AppleDouble::SidecarPathFor(path).c_str());
        unlink(path.c_str());
        return status;
    }
    if (newRef)
        *newRef = ref;
    return noErr;
}
