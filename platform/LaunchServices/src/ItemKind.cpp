#include "ItemKind.h"

#include "BundleInfo.h"
#include "BundleRules.h"

#include "CoreFoundation/CFCppSupport.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr OSType kApplicationFileType = 'APPL';

bool HoldsInfoPlist(const std::string& folder) {
    struct stat status {};
    std::string infoPlist = folder + "/Contents/Info.plist";
    return stat(infoPlist.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool IsPackage(const ItemFacts& facts) {
    return IsPackageExtension(ExtensionOfName(facts.name)) || (facts.finderFlags & kHasBundle) ||
           HoldsInfoPlist(facts.path);
}

LSItemInfoFlags SymlinkFlags(const ItemFacts& facts) {
    LSItemInfoFlags flags = kLSItemInfoIsSymlink | kLSItemInfoIsAliasFile;
    if (!facts.leadsToFolder)
        flags |= kLSItemInfoIsPlainFile;
    return flags;
}

LSItemInfoFlags FolderFlags(const ItemFacts& facts) {
    LSItemInfoFlags flags = kLSItemInfoIsContainer;
    if (facts.isVolumeRoot)
        return flags | kLSItemInfoIsVolume;
    if (!IsPackage(facts))
        return flags;
    flags |= kLSItemInfoIsPackage;
    if (IsApplicationExtension(ExtensionOfName(facts.name)))
        flags |= kLSItemInfoIsApplication;
    return flags;
}

LSItemInfoFlags FileFlags(const ItemFacts& facts) {
    LSItemInfoFlags flags = kLSItemInfoIsPlainFile;
    if (facts.finderFlags & kIsAlias)
        return flags | kLSItemInfoIsAliasFile;
    bool executable = (facts.mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
    if (facts.IsRegularFile() && (executable || facts.fileType == kApplicationFileType))
        flags |= kLSItemInfoIsApplication;
    return flags;
}

bool IsInvisible(const ItemFacts& facts) {
    return facts.name.starts_with('.') || (facts.finderFlags & kIsInvisible);
}

} // namespace

LSItemInfoFlags BasicItemFlags(const ItemFacts& facts) {
    LSItemInfoFlags flags = 0;
    if (facts.IsSymlink())
        flags = SymlinkFlags(facts);
    else if (facts.IsFolder())
        flags = FolderFlags(facts);
    else
        flags = FileFlags(facts);
    if (IsInvisible(facts))
        flags |= kLSItemInfoIsInvisible;
    return flags;
}

LSItemInfoFlags AppTypeItemFlags(LSItemInfoFlags basicFlags) {
    return (basicFlags & kLSItemInfoIsApplication) ? kLSItemInfoIsNativeApp : 0;
}

TypeAndCreator ItemTypeAndCreator(const ItemFacts& facts, LSItemInfoFlags basicFlags) {
    if (!(basicFlags & kLSItemInfoIsPackage))
        return {facts.fileType, facts.fileCreator};
    CFRef<CFDictionaryRef> info(CFBundleCopyInfoDictionaryForPath(facts.path));
    auto code = [&](CFStringRef key) {
        return FourCharCodeFromString(CFDictionaryGetStdString(info.get(), key).value_or(""));
    };
    return {code(CFSTR("CFBundlePackageType")), code(CFSTR("CFBundleSignature"))};
}
