// Naming an item for the Finder: an object specifier keyed by the item's full HFS path.
#include "fssupport/FinderComment.h"

#include "AE/AECppSupport.h"
#include "AE/AEObjects.h"
#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"
#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFURL.h"

namespace {

OSErr memoryStatus() {
    OSErr status = MemError();
    return status ? status : memFullErr;
}

// The Finder tells a folder from a file by the class and by the ':' after the folder's path.
OSErr createSpecifier(CFStringRef hfsPath, bool isFolder, AEDesc* specifier) {
    CFIndex length = CFStringGetLength(hfsPath);
    CFIndex units = length + (isFolder ? 1 : 0);
    Size byteCount = static_cast<Size>(units) * static_cast<Size>(sizeof(UniChar));
    auto* path = reinterpret_cast<UniChar*>(NewPtr(byteCount));
    if (!path)
        return memoryStatus();
    CFStringGetCharacters(hfsPath, CFRangeMake(0, length), path);
    if (isFolder)
        path[units - 1] = ':';

    ScopedAEDesc keyData;
    OSErr status = AECreateDesc(typeUnicodeText, path, byteCount, keyData.get());
    DisposePtr(reinterpret_cast<Ptr>(path));
    if (status)
        return status;
    AEDesc application = {typeNull, nullptr};
    return CreateObjSpecifier(isFolder ? cObject : cFile, &application, formName, keyData.get(),
                              false, specifier);
}

} // namespace

OSErr MoreAEOCreateObjSpecifierFromFSRef(const FSRef* item, AEDesc* specifier) {
    if (!item)
        return paramErr;
    CFRef<CFURLRef> url(CFURLCreateFromFSRef(kCFAllocatorDefault, item));
    if (!url)
        return coreFoundationUnknownErr;
    CFRef<CFStringRef> hfsPath(CFURLCopyFileSystemPath(url.get(), kCFURLHFSPathStyle));
    if (!hfsPath)
        return coreFoundationUnknownErr;
    return createSpecifier(hfsPath.get(), CFURLHasDirectoryPath(url.get()), specifier);
}
