// Making references from paths, paths from references, and comparing references.
#include "CarbonCore/Files.h"
#include "CarbonCore/MacErrors.h"
#include "FileIdentity.h"
#include "ObjectLocator.h"

#include <cstring>

OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory) {
    return FSPathMakeRefWithOptions(path, kFSPathMakeRefDefaultOptions, ref, isDirectory);
}

OSStatus FSPathMakeRefWithOptions(const UInt8* path, OptionBits options, FSRef* ref,
                                  Boolean* isDirectory) {
    // Any option bit other than the leaf symlink one is refused, rather than ignored.
    if (!path || !ref || (options & ~kFSPathMakeRefDoNotFollowLeafSymlink))
        return paramErr;
    FSRefData identity;
    std::string canonicalPath;
    const char* text = reinterpret_cast<const char*>(path);
    // The option picks the lookup: IdentifyItemAtPath when a final symbolic link is to be
    // described itself, IdentifyPath otherwise. Both outputs stay untouched until the lookup has
    // succeeded.
    OSErr status = (options & kFSPathMakeRefDoNotFollowLeafSymlink)
                       ? IdentifyItemAtPath(text, identity, canonicalPath)
                       : IdentifyPath(text, identity, canonicalPath);
    if (status != noErr)
        return status;
    *ref = MakeFSRef(identity);
    if (isDirectory)
        *isDirectory = (identity.flags & kFSRefIsDirectory) != 0;
    return noErr;
}

OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize) {
    if (!path || maxPathSize == 0)
        return paramErr;
    std::optional<FSRefData> identity = ReadFSRef(ref);
    // A null ref also ends here, as errFSBadFSRef, because ReadFSRef returns nothing for it.
    if (!identity)
        return errFSBadFSRef;
    std::string found;
    OSErr status = LocateObject(*identity, found);
    if (status != noErr)
        return status;
    // The size must leave room for the terminating zero: a path of 10 bytes needs maxPathSize of
    // at least 11. A path that does not fit is not cut short, and the buffer is left alone.
    if (found.size() >= maxPathSize)
        return buffersTooSmall;
    std::memcpy(path, found.c_str(), found.size() + 1);
    return noErr;
}

OSErr FSCompareFSRefs(const FSRef* ref1, const FSRef* ref2) {
    if (!ref1 || !ref2)
        return paramErr;
    std::optional<FSRefData> identity1 = ReadFSRef(ref1);
    std::optional<FSRefData> identity2 = ReadFSRef(ref2);
    if (!identity1 || !identity2)
        return errFSBadFSRef;
    // The references are compared as identities, not as 80 raw bytes, so two made through
    // different mounts of the same device can still be equal although their mount IDs differ.
    return SameObject(*identity1, *identity2) ? noErr : errFSRefsDifferent;
}
