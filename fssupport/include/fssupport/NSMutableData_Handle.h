// Filling a mutable data object from a Memory Manager handle: the NSMutableData_Handle category.
#pragma once

#include "CarbonCore/MacTypes.h"
#include "Cocoa/NSData.h"

namespace NSMutableData_Handle {

// -setDataFromHandle:. Makes the data exactly the handle's bytes, lengthening or shortening it;
// a null handle changes nothing. The handle stays the caller's.
void setDataFromHandle(NSMutableData& data, Handle handle);

} // namespace NSMutableData_Handle
