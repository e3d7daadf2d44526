// The Process Manager: the user's own running processes.
//
// A process's serial number is {0, pid}; {0, kCurrentProcess} names the caller. Only processes
// of the calling user's session are listed or described: the user's processes started on the
// caller's session bus (the same DBUS_SESSION_BUS_ADDRESS, or neither has one), as a login
// session's processes are on the platform; others are never found. A process's bundle is
// the nearest folder above its executable that holds Contents/Info.plist (an application,
// plug-in or other bundle), so an agent stored inside a plug-in's bundle is its own bundle.
#pragma once

#include "AE/ProcessSerialNumber.h"
#include "CoreFoundation/CFDictionary.h"

#include <sys/types.h>

inline constexpr UInt32 kProcessDictionaryIncludeAllInformationMask = 0xFFFFFFFF;

// The caller's own serial number, {0, getpid()}.
OSErr GetCurrentProcess(ProcessSerialNumber* psn);

// The process after psn in pid order; {0, kNoProcess} starts the walk. At the end of the list
// returns procNotFound and leaves psn as it was.
OSErr GetNextProcess(ProcessSerialNumber* psn);

OSStatus GetProcessPID(const ProcessSerialNumber* psn, pid_t* pid);
OSStatus GetProcessForPID(pid_t pid, ProcessSerialNumber* psn);
OSErr SameProcess(const ProcessSerialNumber* first, const ProcessSerialNumber* second,
                  Boolean* result);

// A new dictionary describing the process: "pid" and "PSN" (numbers), "CFBundleExecutable"
// (the executable's path) and, when the process runs from a bundle, "BundlePath",
// "CFBundleIdentifier", "CFBundleName", "FileCreator" (CFBundleSignature) and "FileType"
// (CFBundlePackageType) as its Info.plist gives them. Null for a process that is not the
// user's or does not run.
CFDictionaryRef ProcessInformationCopyDictionary(const ProcessSerialNumber* psn,
                                                 UInt32 infoToReturn);
