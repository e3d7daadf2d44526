// TDResFile: one open resource fork to put resources into, replacing any resource of the same
// type and ID. The resources reach the disk when the object goes, which closes the file.
//
// Opening makes the file the Resource Manager's current resource file; addData restores the
// current file it found. Like the Resource Manager, meant for the main thread only.
#pragma once

#include "CarbonCore/Resources.h"
#include "Cocoa/NSData.h"
#include "Cocoa/NSObjCRuntime.h"
#include "Cocoa/NSString.h"
#include "Cocoa/NSURL.h"

#include <memory>
#include <optional>

class TDResFile {
  public:
    // +iconFamilyDataForURL:. The item's icon as 'icns' data with every size the icon has (its
    // custom icon when it has one), ready to be stored as resource 'icns' -16455; nothing when
    // the URL names no item or the icon can't be had.
    static std::optional<NSData> iconFamilyDataForURL(const NSURL& url);

    // -initForWritingAtURL:. initForPermissionAtURL with fsWrPerm.
    static std::unique_ptr<TDResFile> initForWritingAtURL(const NSURL& url);

    // -initForPermission:atURL:. initForPermissionAtPath with the URL's path.
    static std::unique_ptr<TDResFile> initForPermissionAtURL(SInt8 permission, const NSURL& url);

    // -initForPermission:atPath:. With a write permission (fsWrPerm, fsRdWrPerm, fsRdWrShPerm)
    // the file is created first when it doesn't exist (an existing file is opened as it is, its
    // data fork untouched); its folder must exist, and a name of more than 1024 UTF-16 units
    // fails before anything is made. Without one, only an existing resource fork opens.
    static std::unique_ptr<TDResFile> initForPermissionAtPath(SInt8 permission,
                                                              const NSString& path);

    ~TDResFile();
    TDResFile(const TDResFile&) = delete;
    TDResFile& operator=(const TDResFile&) = delete;

    // -addData:type:resID:. Removes the file's resource of that type and ID, if any, then adds
    // the bytes under it with an empty name and no attributes. NO, with nothing added, when the
    // old resource can't be removed or the new one can't be added.
    BOOL addData(const NSData& data, ResType type, ResID resID);

  private:
    TDResFile() = default;

    // Greater than 0 once open.
    ResFileRefNum mFileRef{0};
};
