// RVAlias: one alias record, resolvable, and writable as a Finder alias file.
//
// An alias file has an empty data fork, the record as resource 'alis' 0, and Finder information
// with kIsAlias set, the type and creator of aliasOSTypeFor's rule, and, for applications,
// documents without a type and targets with a custom icon, the target's icon as resource 'icns'
// -16455 with kHasCustomIcon set.
#pragma once

#include "CarbonCore/Aliases.h"
#include "Cocoa/NSData.h"
#include "Cocoa/NSObjCRuntime.h"
#include "Cocoa/NSString.h"
#include "Cocoa/NSURL.h"

#include <memory>
#include <optional>

class RVAlias {
  public:
    // +aliasWithData: and -initWithData:. An object holding its own copy of the record's bytes;
    // nothing when they can't be copied.
    static std::unique_ptr<RVAlias> aliasWithData(const NSData& aliasData);
    static std::unique_ptr<RVAlias> initWithData(const NSData& aliasData);

    ~RVAlias();
    RVAlias(const RVAlias&) = delete;
    RVAlias& operator=(const RVAlias&) = delete;

    // A copy of the whole record, as resolution may have brought it up to date.
    NSData data() const;

    // The target's file URL, or nothing when the record can't be resolved. Resolution may
    // update the record and may mount the target's volume.
    std::optional<NSURL> url();

    // writeToFile: is writeToURL: with the path's file URL.
    BOOL writeToFile(const NSString& path);

    // Writes the alias file at the URL, creating it when it doesn't exist; an existing file keeps
    // its data fork, its other resources and its other Finder flags, and gets its 'alis' 0 (and,
    // when an icon is wanted, 'icns' -16455) replaced. 'alis' holds the record's bytes as they
    // were before this call resolved it. YES once the record is stored: a target that can't be
    // found makes a folder alias ('fdrp'), and an icon that can't be had or stored makes a plain
    // alias without kHasCustomIcon. NO when the file can't be made or opened or the record can't
    // be added; a file the call created then stays as it is.
    BOOL writeToURL(const NSURL& url);

  private:
    explicit RVAlias(AliasHandle handle) : mHandle(handle) {}

    AliasHandle mHandle{nullptr};
    // Whether the last resolution updated the record; nothing reads it.
    Boolean mChanged{false};
    // Passed to every resolution: 0, so resolution may mount volumes and ask the user.
    UInt32 mMountFlags{0};
};
