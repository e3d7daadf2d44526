/*
 * Picks the alias file type from the Launch Services flags of the target, testing them in an order
 * that matters because one item can carry several.
 */
#include "fssupport/AliasOSType.h"

#include "FileURLBridge.h"

#include "CarbonCore/Finder.h"
#include "LaunchServices/LSInfo.h"

OSType aliasOSTypeFor(const std::optional<NSURL>& target) {
    CFRef<CFURLRef> url = target ? CFURLFromNSURL(*target) : CFRef<CFURLRef>();
    LSItemInfoRecord info = {};
    if (LSCopyItemInfoForURL(url.get(), kLSRequestBasicFlagsOnly, &info) != noErr)
        return kContainerFolderAliasType;
    LSItemInfoFlags flags = info.flags;
    bool isApplication = flags & kLSItemInfoIsApplication;
    bool isPackage = flags & kLSItemInfoIsPackage;
    // Applications come first: a bundled one also has the package flag and would otherwise end as
    // kPackageAliasType.
    if (isApplication)
        return isPackage ? kAppPackageAliasType : kApplicationAliasType;
    if (flags & kLSItemInfoIsPlainFile)
        return 0;
    if (isPackage)
        return kPackageAliasType;
    if (flags & kLSItemInfoIsVolume)
        return kContainerHardDiskAliasType;
    return kContainerFolderAliasType;
}
