/*
 * Keeps an alias record in a handle that the object owns, and writes it out as a Finder alias
 * file. Writing stores the record first, then resolves the target to choose type, creator and
 * icon, and sets the Finder information last, when it is known whether an icon was stored.
 * Resolving can alter the record in the handle, so data() may differ before and after url().
 */
#include "fssupport/RVAlias.h"

#include "fssupport/AliasOSType.h"
#include "fssupport/FinderComment.h"
#include "fssupport/NSData_Handle.h"
#include "fssupport/TDResFile.h"
#include "fssupport/TDUtilities.h"

#include "CarbonCore/Finder.h"
#include "CarbonCore/MacMemory.h"
#include "HIServices/Icons.h"

namespace {

// The Finder flags an alias file owns; every other flag stays as the file has it.
constexpr UInt16 kAliasFlagsMask = kIsAlias | kHasCustomIcon;

struct TargetInfo {
    UInt16 flags{0};
    OSType type{0};
    OSType creator{0};
};

TargetInfo targetInfo(const std::optional<NSURL>& target) {
    TargetInfo info;
    // A failed read gives the same zeros as a missing target, so callers need not tell the two
    // apart.
    if (target && !TDUtilities::finderInfoFlags(*target, &info.flags, &info.type, &info.creator))
        return {};
    return info;
}

bool wantsCustomIcon(OSType fileType, UInt16 targetFlags) {
    return fileType == 0 || (targetFlags & kHasCustomIcon) || fileType == kAppPackageAliasType ||
           fileType == kApplicationAliasType;
}

} // namespace

std::unique_ptr<RVAlias> RVAlias::aliasWithData(const NSData& aliasData) {
    return initWithData(aliasData);
}

std::unique_ptr<RVAlias> RVAlias::initWithData(const NSData& aliasData) {
    Handle record = NSData_Handle::asHandle(aliasData);
    if (!record)
        return nullptr;
    return std::unique_ptr<RVAlias>(new RVAlias(reinterpret_cast<AliasHandle>(record)));
}

RVAlias::~RVAlias() {
    DisposeHandle(reinterpret_cast<Handle>(mHandle));
}

NSData RVAlias::data() const {
    Handle record = reinterpret_cast<Handle>(mHandle);
    // Locked so the block cannot move while its bytes are copied.
    HLock(record);
    NSData bytes = NSData_Handle::dataWithHandle(record).value_or(NSData());
    HUnlock(record);
    return bytes;
}

std::optional<NSURL> RVAlias::url() {
    FSRef target = {};
    if (FSResolveAliasWithMountFlags(nullptr, mHandle, &target, &mChanged, mMountFlags) != noErr)
        return std::nullopt;
    return TDUtilities::URLWithFSRef(&target);
}

BOOL RVAlias::writeToFile(const NSString& path) {
    return writeToURL(fileURLWithPath(path));
}

BOOL RVAlias::writeToURL(const NSURL& fileURL) {
    std::unique_ptr<TDResFile> file = TDResFile::initForWritingAtURL(fileURL);
    // The bytes are taken here, ahead of url(), which may rewrite the record.
    if (!file || !file->addData(data(), rAliasType, 0))
        return NO;

    std::optional<NSURL> target = url();
    TargetInfo info = targetInfo(target);
    OSType aliasType = aliasOSTypeFor(target);
    // A document of type 'TEXT' has aliasType 0, so the alias takes 'TEXT' and the document's
    // creator; a folder gives 'fdrp' with the Finder's creator.
    OSType fileType = aliasType != 0 ? aliasType : info.type;
    OSType fileCreator = aliasType != 0 ? kFinderCreatorType : info.creator;

    // A custom icon is only claimed once a real icon family is stored; without one the file is
    // a plain alias and shows the icon of its kind.
    UInt16 flags = kIsAlias;
    if (wantsCustomIcon(fileType, info.flags)) {
        std::optional<NSData> icon = TDResFile::iconFamilyDataForURL(target.value_or(NSURL()));
        if (icon && !icon->isEmpty() && file->addData(*icon, kIconFamilyType, kCustomIconResource))
            flags |= kHasCustomIcon;
    }
    // The mask includes kHasCustomIcon, so a flag left from an earlier alias is cleared when no
    // icon was stored this time. The outcome here does not change the result.
    TDUtilities::setFinderInfoFlags(fileURL, flags, kAliasFlagsMask, fileType, fileCreator);
    return YES;
}
