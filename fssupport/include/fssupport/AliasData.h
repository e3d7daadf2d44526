// Alias data, the raw bytes of an alias record with no framing of its own (the form in which the
// private clipboard carries items), to and from POSIX paths.
#pragma once

#include "CarbonCore/Files.h"
#include "CarbonCore/MacTypes.h"
#include "Cocoa/NSData.h"
#include "Cocoa/NSString.h"

#include <optional>

// The current path of the record's item, found with the Alias Manager; nothing when the bytes
// are no record or the item can't be found. Resolution may mount the item's volume. A record
// that resolution brings up to date is not written back anywhere.
std::optional<NSString> aliasInDataToPath(const NSData& aliasData);

// The same, with the Alias Manager's mount flags (kResolveAliasFileNoUI,
// kResolveAliasTryFileIDFirst) passed on unchanged; aliasInDataToPath uses 0.
std::optional<NSString> aliasInDataToPathFlags(const NSData& aliasData, UInt32 mountFlags);

// An absolute alias record for the existing item at the path ("~" expands to the home folder);
// nothing when there is no such item.
std::optional<NSData> pathToAliasInData(const NSString& path);
