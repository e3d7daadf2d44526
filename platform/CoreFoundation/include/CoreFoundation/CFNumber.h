// Numbers and booleans.
#pragma once

#include "CoreFoundation/CFBase.h"

struct __CFNumber;
using CFNumberRef = const __CFNumber*;
struct __CFBoolean;
using CFBooleanRef = const __CFBoolean*;

// The type tells CFNumberCreate and CFNumberGetValue how to treat the memory behind valuePtr,
// which must be a variable of exactly that C type: kCFNumberSInt64Type with a pointer to a 4-byte
// int would touch 8 bytes.
enum CFNumberType : CFIndex {
    kCFNumberSInt8Type = 1,
    kCFNumberSInt16Type = 2,
    kCFNumberSInt32Type = 3,
    kCFNumberSInt64Type = 4,
    kCFNumberFloat32Type = 5,
    kCFNumberFloat64Type = 6,
    kCFNumberCharType = 7,
    kCFNumberShortType = 8,
    kCFNumberIntType = 9,
    kCFNumberLongType = 10,
    kCFNumberLongLongType = 11,
    kCFNumberFloatType = 12,
    kCFNumberDoubleType = 13,
    kCFNumberCFIndexType = 14,
    kCFNumberNSIntegerType = 15,
    kCFNumberCGFloatType = 16,
};

CFTypeID CFNumberGetTypeID();
CFNumberRef CFNumberCreate(CFAllocatorRef allocator, CFNumberType type, const void* valuePtr);
Boolean CFNumberIsFloatType(CFNumberRef number);
// True when the value fits the requested type without loss.
Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* valuePtr);

// Booleans have a type ID of their own, apart from that of numbers, so code that walks a property
// list must test for both.
extern const CFBooleanRef kCFBooleanTrue;
extern const CFBooleanRef kCFBooleanFalse;
CFTypeID CFBooleanGetTypeID();
Boolean CFBooleanGetValue(CFBooleanRef boolean);
