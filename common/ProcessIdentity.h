// Which program the calling process is, by the identifier of the bundle that holds it. Both
// products carry these; the plug-in's module exports them by name.
#pragma once

#include "AE/ProcessSerialNumber.h"
#include "CoreFoundation/CFString.h"

// Whether the process's bundle identifier is bundleID (case matters); false when its
// information cannot be had.
bool Process_HasBundleID(const ProcessSerialNumber& process, CFStringRef bundleID);

// Whether the calling process's bundle identifier is bundleID (case matters).
extern "C" Boolean RVCurrentProcessHasBundleID(CFStringRef bundleID);

// Whether the calling process is the Finder ("com.apple.finder").
extern "C" Boolean RVCurrentProcessIsFinder();
