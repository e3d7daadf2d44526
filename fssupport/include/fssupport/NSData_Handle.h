// Data objects made from Memory Manager handles, and handles made from data objects: the
// NSData_Handle category. A handle passed in stays the caller's and is only read.
#pragma once

#include "CarbonCore/MacTypes.h"
#include "Cocoa/NSData.h"

#include <optional>

namespace NSData_Handle {

// +dataWithHandle:. A copy of all of the handle's bytes; nothing for a null handle.
std::optional<NSData> dataWithHandle(Handle handle);

// -initWithHandle:. The same as dataWithHandle: the initialiser of a value.
std::optional<NSData> initWithHandle(Handle handle);

// -asHandle. A new handle holding all of the data's bytes (a handle of size 0 for empty data),
// or null when it can't be allocated. The caller owns it and frees it with DisposeHandle.
Handle asHandle(const NSData& data);

} // namespace NSData_Handle
