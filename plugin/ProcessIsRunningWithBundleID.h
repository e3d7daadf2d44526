// Whether a program runs, by the identifier of the bundle that holds it. The plug-in's module
// exports it by name.
#pragma once

#include "AE/ProcessSerialNumber.h"
#include "CoreFoundation/CFString.h"

// Whether a process of the user runs from a bundle whose identifier is exactly bundleID (case
// matters). When one does and process is not null, process receives its serial number.
extern "C" Boolean ProcessIsRunningWithBundleID(CFStringRef bundleID, ProcessSerialNumber* process);

// The walk behind it, for the plug-in's own use: noErr with the first such process in process,
// or the status that ended the walk (procNotFound at the end of the list), process untouched.
OSErr FindProcessWithBundleID(CFStringRef bundleID, ProcessSerialNumber* process);
