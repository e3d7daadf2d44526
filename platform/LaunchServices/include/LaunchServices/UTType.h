// Uniform type identifiers and their conformance.
#pragma once

#include "CoreFoundation/CFString.h"

// True when inUTI is inConformsToUTI, compared without regard to case as identifiers are, or
// when the declared hierarchy leads from one to the other. Identifiers nobody declared (such
// as an application's private pasteboard flavors) conform to themselves, to "public.item" and,
// unless they are folders, to "public.data".
Boolean UTTypeConformsTo(CFStringRef inUTI, CFStringRef inConformsToUTI);
