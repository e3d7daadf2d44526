// Points in time, as property lists carry them.
#pragma once

#include "CoreFoundation/CFBase.h"

using CFTimeInterval = double;
using CFAbsoluteTime = CFTimeInterval; // seconds since 2001-01-01 00:00:00 GMT

struct __CFDate;
using CFDateRef = const __CFDate*;

inline constexpr CFTimeInterval kCFAbsoluteTimeIntervalSince1970 = 978307200.0;

CFTypeID CFDateGetTypeID();
CFDateRef CFDateCreate(CFAllocatorRef allocator, CFAbsoluteTime at);
CFAbsoluteTime CFDateGetAbsoluteTime(CFDateRef date);
