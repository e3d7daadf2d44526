/*
 * Translates gathered facts into Launch Services flags. BasicItemFlags treats the item as a
 * symbolic link, a folder or a file, then adds invisibility; the two other public functions take
 * its result as basicFlags, so it has to run first. The disk is consulted again only for a
 * bundle's Info.plist.
 */
#include "ItemKind.h"

#include "BundleInfo.h"
#include "BundleRules.h"

#include "CoreFoundation/CFCppSupport.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr OSType kApplicationFileType = 'APPL';

bool holdsInfoPlist(const std::string& folder) {
    struct stat status {};
    std::string infoPlist = folder + "/Contents/Info.plist";
    return stat(infoPlist.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The name and the Finder flag are tried first, as they need no further disk access;
// Contents/Info.plist is looked for only when both say no.
bool isPackage(const ItemFacts& facts) {
    return IsPackageExtension(ExtensionOfName(facts.name)) || (facts.finderFlags & kHasBundle) ||
           holdsInfoPlist(facts.path);
}

LSItemInfoFlags symlinkFlags(const ItemFacts& facts) {
    LSItemInfoFlags flags = kLSItemInfoIsSymlink | kLSItemInfoIsAliasFile;
    // A link to a folder is marked neither plain file nor container; a dangling link counts as a
    // plain file.
    if (!facts.leadsToFolder)
        flags |= kLSItemInfoIsPlainFile;
    return flags;
}

LSItemInfoFlags folderFlags(const ItemFacts& facts) {
    LSItemInfoFlags flags = kLSItemInfoIsContainer;
    // Tested before the package rules, so a volume whose root is named "Backup.app" stays a volume
    // and is not taken for an application.
    if (facts.isVolumeRoot)
        return flags | kLSItemInfoIsVolume;
    if (!isPackage(facts))
        return flags;
    flags |= kLSItemInfoIsPackage;
    // A folder that is a package only through its Finder flag or Info.plist, without the "app"
    // extension, is not an application.
    if (IsApplicationExtension(ExtensionOfName(facts.name)))
        flags |= kLSItemInfoIsApplication;
    return flags;
}

LSItemInfoFlags fileFlags(const ItemFacts& facts) {
    LSItemInfoFlags flags = kLSItemInfoIsPlainFile;
    // Returning here keeps an alias file from counting as an application, even with an execute bit
    // set.
    if (facts.finderFlags & kIsAlias)
        return flags | kLSItemInfoIsAliasFile;
    // One execute bit of the three is enough here. Whether this user can run the file is tested
    // only at launch, so an 'APPL' file without execute bits is an application that
    // FindApplicationProgram refuses.
    bool executable = (facts.mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
    if (facts.IsRegularFile() && (executable || facts.fileType == kApplicationFileType))
        flags |= kLSItemInfoIsApplication;
    return flags;
}

bool isInvisible(const ItemFacts& facts) {
    return facts.name.starts_with('.') || (facts.finderFlags & kIsInvisible);
}

} // namespace

LSItemInfoFlags BasicItemFlags(const ItemFacts& facts) {
    LSItemInfoFlags flags = 0;
    if (facts.IsSymlink())
        flags = symlinkFlags(facts);
    else if (facts.IsFolder())
        flags = folderFlags(facts);
    else
        flags = fileFlags(facts);
    if (isInvisible(facts))
        flags |= kLSItemInfoIsInvisible;
    return flags;
}

LSItemInfoFlags AppTypeItemFlags(LSItemInfoFlags basicFlags) {
    return (basicFlags & kLSItemInfoIsApplication) ? kLSItemInfoIsNativeApp : 0;
}

TypeAndCreator ItemTypeAndCreator(const ItemFacts& facts, LSItemInfoFlags basicFlags) {
    // A package's codes come from its Info.plist alone; its Finder type and creator are not used
    // as a fallback.
    if (!(basicFlags & kLSItemInfoIsPackage))
        return {facts.fileType, facts.fileCreator};
    CFRef<CFDictionaryRef> info(CFBundleCopyInfoDictionaryForPath(facts.path));
    auto code = [&](CFStringRef key) {
        return FourCharCodeFromString(CFDictionaryGetStdString(info.get(), key).value_or(""));
    };
    return {code(CFSTR("CFBundlePackageType")), code(CFSTR("CFBundleSignature"))};
}
