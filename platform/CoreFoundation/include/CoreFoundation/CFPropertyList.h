// Property lists: trees of strings, numbers, booleans, dates, data, arrays and dictionaries,
// read from any form and written as XML or binary.
#pragma once

#include "CoreFoundation/CFData.h"

using CFPropertyListRef = CFTypeRef;

struct __CFError;
using CFErrorRef = __CFError*;

enum CFPropertyListFormat : CFIndex {
    kCFPropertyListOpenStepFormat = 1,
    kCFPropertyListXMLFormat_v1_0 = 100,
    kCFPropertyListBinaryFormat_v1_0 = 200,
};

enum CFPropertyListMutabilityOptions : CFOptionFlags {
    kCFPropertyListImmutable = 0,
    kCFPropertyListMutableContainers = 1,
    kCFPropertyListMutableContainersAndLeaves = 2,
};

// Nothing, and no crash, for bytes that are not a property list. Errors are not described
// beyond that: *error is set to null.
CFPropertyListRef CFPropertyListCreateWithData(CFAllocatorRef allocator, CFDataRef data,
                                               CFOptionFlags options, CFPropertyListFormat* format,
                                               CFErrorRef* error);
CFDataRef CFPropertyListCreateData(CFAllocatorRef allocator, CFPropertyListRef propertyList,
                                   CFPropertyListFormat format, CFOptionFlags options,
                                   CFErrorRef* error);
Boolean CFPropertyListIsValid(CFPropertyListRef propertyList, CFPropertyListFormat format);
