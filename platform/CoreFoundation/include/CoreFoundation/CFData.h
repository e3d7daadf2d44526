// Byte buffers, immutable and mutable.
#pragma once

#include "CoreFoundation/CFBase.h"

struct __CFData;
using CFDataRef = const __CFData*;
using CFMutableDataRef = __CFData*;

CFTypeID CFDataGetTypeID();
CFDataRef CFDataCreate(CFAllocatorRef allocator, const UInt8* bytes, CFIndex length);
// The copy belongs to the caller, who must release it.
CFMutableDataRef CFDataCreateMutableCopy(CFAllocatorRef allocator, CFIndex capacity,
                                         CFDataRef data);
CFIndex CFDataGetLength(CFDataRef data);
// Points into the object itself, so it must not be used after the data is released or its length
// changes.
const UInt8* CFDataGetBytePtr(CFDataRef data);
void CFDataSetLength(CFMutableDataRef data, CFIndex length);
void CFDataAppendBytes(CFMutableDataRef data, const UInt8* bytes, CFIndex length);
