// The Core Foundation object model: reference-counted objects reached through opaque
// references, with type identifiers, equality, hashing and descriptions.
#pragma once

#include "CarbonCore/MacTypes.h"

#include <cstdarg>

using CFTypeRef = const void*;
using CFIndex = long;
using CFTypeID = unsigned long;
using CFOptionFlags = unsigned long;
using CFHashCode = unsigned long;
using CFStringEncoding = UInt32;

struct CFRange {
    CFIndex location;
    CFIndex length;
};

inline CFRange CFRangeMake(CFIndex location, CFIndex length) {
    return CFRange{location, length};
}

inline constexpr CFIndex kCFNotFound = -1;

enum CFComparisonResult : CFIndex {
    kCFCompareLessThan = -1,
    kCFCompareEqualTo = 0,
    kCFCompareGreaterThan = 1,
};

using CFComparatorFunction = CFComparisonResult (*)(const void* a, const void* b, void* context);

// Allocators are accepted for the platform's signatures; every object comes from the plain heap.
struct __CFAllocator;
using CFAllocatorRef = const __CFAllocator*;
inline constexpr CFAllocatorRef kCFAllocatorDefault = nullptr;
inline constexpr CFAllocatorRef kCFAllocatorSystemDefault = nullptr;

struct __CFString;
using CFStringRef = const __CFString*;
using CFMutableStringRef = __CFString*;

struct __CFNull;
using CFNullRef = const __CFNull*;
extern const CFNullRef kCFNull;

CFTypeRef CFRetain(CFTypeRef object);
void CFRelease(CFTypeRef object);
CFIndex CFGetRetainCount(CFTypeRef object);
CFTypeID CFGetTypeID(CFTypeRef object);
Boolean CFEqual(CFTypeRef a, CFTypeRef b);
CFHashCode CFHash(CFTypeRef object);
CFStringRef CFCopyDescription(CFTypeRef object);
CFStringRef CFCopyTypeIDDescription(CFTypeID typeID);

// Prints the object's description on a line of its own to standard output, where this system
// keeps its diagnostics.
void CFShow(CFTypeRef object);
