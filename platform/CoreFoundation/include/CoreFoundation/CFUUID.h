// Universally unique identifiers, as the plug-in model names types, factories and interfaces.
#pragma once

#include "CoreFoundation/CFBase.h"

struct CFUUIDBytes {
    UInt8 byte0, byte1, byte2, byte3, byte4, byte5, byte6, byte7;
    UInt8 byte8, byte9, byte10, byte11, byte12, byte13, byte14, byte15;
};

struct __CFUUID;
using CFUUIDRef = const __CFUUID*;

CFUUIDRef CFUUIDCreate(CFAllocatorRef allocator);
// The same bytes always give the same object, which lives for the whole process.
CFUUIDRef CFUUIDGetConstantUUIDWithBytes(CFAllocatorRef allocator, UInt8 b0, UInt8 b1, UInt8 b2,
                                         UInt8 b3, UInt8 b4, UInt8 b5, UInt8 b6, UInt8 b7, UInt8 b8,
                                         UInt8 b9, UInt8 b10, UInt8 b11, UInt8 b12, UInt8 b13,
                                         UInt8 b14, UInt8 b15);
CFUUIDRef CFUUIDCreateFromUUIDBytes(CFAllocatorRef allocator, CFUUIDBytes bytes);
// Parses "2F6522E9-3E66-11D5-80A7-003065B300BC"; nothing for malformed text.
CFUUIDRef CFUUIDCreateFromString(CFAllocatorRef allocator, CFStringRef uuidString);
CFStringRef CFUUIDCreateString(CFAllocatorRef allocator, CFUUIDRef uuid);
CFUUIDBytes CFUUIDGetUUIDBytes(CFUUIDRef uuid);
