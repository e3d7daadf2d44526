/*
 * Opens a file's resource fork, creating the file first when writing is asked for, and replaces
 * resources in it. The Resource Manager works on one current file and reports through ResError, so
 * each call's error is read before the next call can overwrite it, and CurrentResFile switches the
 * current file around each phase of addData. Icon data is produced separately, from Icon Services,
 * and needs no open file.
 */
#include "fssupport/TDResFile.h"

#include "fssupport/NSData_Handle.h"
#include "fssupport/TDUtilities.h"

#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"
#include "Cocoa/NSPathUtilities.h"
#include "HIServices/Icons.h"

#include <algorithm>
#include <array>

namespace {

// The longest file name handed on to the File Manager, which applies its own, lower limit.
constexpr qsizetype kMaxNameUnits = 1024;

bool canWrite(SInt8 permission) {
    // Bits 2 and 4 mark writing: fsWrPerm (2), fsRdWrPerm (3) and fsRdWrShPerm (4) pass, while
    // fsRdPerm (1) gives 0.
    return (permission & 6) != 0;
}

// The File Manager takes names in their HFS form, where ':' and '/' trade places.
UniChar hfsUnit(QChar c) {
    // A file named "a:b" in its POSIX path is "a/b" to the File Manager.
    if (c == u':')
        return u'/';
    if (c == u'/')
        return u':';
    return c.unicode();
}

// Creates the file with an empty resource map, or finds that it exists already.
bool createResourceFile(const NSString& path) {
    FSRef parent = {};
    if (!TDUtilities::getFSRef(stringByDeletingLastPathComponent(path), &parent))
        return false;
    NSString name = lastPathComponent(path);
    // Keeps the copy below inside units, which has room for exactly kMaxNameUnits.
    if (name.size() > kMaxNameUnits)
        return false;
    std::array<UniChar, kMaxNameUnits> units{};
    std::transform(name.begin(), name.end(), units.begin(), hfsUnit);
    FSCreateResFile(&parent, static_cast<UniCharCount>(name.size()), units.data(), kFSCatInfoNone,
                    nullptr, nullptr, nullptr);
    OSErr status = ResError();
    // dupFNErr means the file was already there, which suits a caller that is about to open it.
    return status == noErr || status == dupFNErr;
}

// Makes the object's file current for the life of one phase, then restores the one before.
class CurrentResFile {
  public:
    // mPrevious is initialised before the body switches files, so it holds the caller's file and
    // not this one.
    explicit CurrentResFile(ResFileRefNum file) : mPrevious(CurResFile()) {
        UseResFile(file);
        mStatus = ResError();
    }
    ~CurrentResFile() { UseResFile(mPrevious); }
    CurrentResFile(const CurrentResFile&) = delete;
    CurrentResFile& operator=(const CurrentResFile&) = delete;

    OSErr status() const { return mStatus; }

  private:
    ResFileRefNum mPrevious;
    OSErr mStatus;
};

} // namespace

std::optional<NSData> TDResFile::iconFamilyDataForURL(const NSURL& url) {
    FSRef ref = {};
    if (!TDUtilities::getFSRef(url, &ref))
        return std::nullopt;
    IconRef icon = nullptr;
    SInt16 label = 0;
    if (GetIconRefFromFileInfo(&ref, 0, nullptr, kFSCatInfoFinderInfo, nullptr,
                               kIconServicesNormalUsageFlag, &icon, &label) != noErr)
        return std::nullopt;
    IconFamilyHandle family = nullptr;
    OSErr status = IconRefToIconFamily(icon, kSelectorAllAvailableData, &family);
    // Released ahead of the status check so that both outcomes give up the reference; the family
    // is a separate handle.
    ReleaseIconRef(icon);
    if (status != noErr)
        return std::nullopt;
    Handle bytes = reinterpret_cast<Handle>(family);
    HLock(bytes);
    std::optional<NSData> data = NSData_Handle::dataWithHandle(bytes);
    HUnlock(bytes);
    DisposeHandle(bytes);
    return data;
}

std::unique_ptr<TDResFile> TDResFile::initForWritingAtURL(const NSURL& url) {
    return initForPermissionAtURL(fsWrPerm, url);
}

std::unique_ptr<TDResFile> TDResFile::initForPermissionAtURL(SInt8 permission, const NSURL& url) {
    return initForPermissionAtPath(permission, pathOfURL(url));
}

std::unique_ptr<TDResFile> TDResFile::initForPermissionAtPath(SInt8 permission,
                                                              const NSString& path) {
    // Creation has to come first, because the FSRef taken below needs an existing item.
    if (canWrite(permission) && !createResourceFile(path))
        return nullptr;
    FSRef ref = {};
    if (!TDUtilities::getFSRef(path, &ref))
        return nullptr;
    std::unique_ptr<TDResFile> file(new TDResFile);
    file->mFileRef = FSOpenResFile(&ref, permission);
    // A reference of 0 or less was never opened, and the destructor skips closing it. On the later
    // ResError failure the reference is positive, so dropping the object closes the file.
    if (file->mFileRef <= 0)
        return nullptr;
    OSErr status = ResError();
    if (status != noErr && status != dupFNErr)
        return nullptr;
    return file;
}

TDResFile::~TDResFile() {
    if (mFileRef > 0)
        CloseResFile(mFileRef);
}

BOOL TDResFile::addData(const NSData& data, ResType type, ResID resID) {
    {
        CurrentResFile current(mFileRef);
        if (current.status() != noErr)
            return NO;
        // Get1Resource searches only the current file, so a resource of the same type and ID in
        // another open file is left alone.
        if (Handle existing = Get1Resource(type, resID)) {
            RemoveResource(existing);
            if (ResError() != noErr)
                return NO;
            // RemoveResource takes the resource out of the map but leaves its memory, which is now
            // ours to free.
            DisposeHandle(existing);
        }
    }

    CurrentResFile current(mFileRef);
    Handle bytes = NSData_Handle::asHandle(data);
    if (!bytes)
        return NO;
    // A Pascal string whose length byte is 0, that is, an empty name.
    static const unsigned char kNoName[1] = {0};
    HLock(bytes);
    AddResource(bytes, type, resID, kNoName);
    OSErr status = ResError();
    HUnlock(bytes);
    // Once added, the handle belongs to the Resource Manager, which releases it when the file
    // closes; only a failed add leaves it to be disposed of here. By this point the old resource
    // is already out of the map.
    if (status != noErr) {
        DisposeHandle(bytes);
        return NO;
    }
    return YES;
}
