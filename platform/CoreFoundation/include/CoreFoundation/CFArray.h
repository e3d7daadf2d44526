// Ordered collections of values.
#pragma once

#include "CoreFoundation/CFBase.h"

// Tells an array how to treat its values, which it sees only as pointers. By Core Foundation's
// rules a null function is left out: without retain and release, the values must outlive the
// array.
struct CFArrayCallBacks {
    CFIndex version;
    const void* (*retain)(CFAllocatorRef allocator, const void* value);
    void (*release)(CFAllocatorRef allocator, const void* value);
    CFStringRef (*copyDescription)(const void* value);
    // When null, values are equal only if their pointers are.
    Boolean (*equal)(const void* a, const void* b);
};

// Retains and releases Core Foundation objects and compares them with CFEqual.
extern const CFArrayCallBacks kCFTypeArrayCallBacks;

struct __CFArray;
using CFArrayRef = const __CFArray*;
using CFMutableArrayRef = __CFArray*;

CFTypeID CFArrayGetTypeID();
CFArrayRef CFArrayCreate(CFAllocatorRef allocator, const void** values, CFIndex numValues,
                         const CFArrayCallBacks* callBacks);
CFArrayRef CFArrayCreateCopy(CFAllocatorRef allocator, CFArrayRef array);
CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef allocator, CFIndex capacity,
                                       const CFArrayCallBacks* callBacks);
CFIndex CFArrayGetCount(CFArrayRef array);
// Borrowed: the caller must retain the value to keep it beyond its time in the array.
const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index);
void CFArrayAppendValue(CFMutableArrayRef array, const void* value);
// Later values move down by one, so a loop that removes should run from the end.
void CFArrayRemoveValueAtIndex(CFMutableArrayRef array, CFIndex index);
