// Launch Services: starting applications.
//
// An application starts as a process of its own, detached from the caller: its own session, no
// controlling terminal, standard input from /dev/null, the working folder "/", none of the
// caller's other open files, and the caller's environment. The call answers noErr only once the
// application's program is running; no child of the caller is left to reap.
#pragma once

#include "CoreFoundation/CFArray.h"
#include "CoreFoundation/CFURL.h"

struct AEDesc;

using LSLaunchFlags = OptionBits;

inline constexpr LSLaunchFlags kLSLaunchDefaults = 0x00000001;
inline constexpr LSLaunchFlags kLSLaunchAndPrint = 0x00000002;
inline constexpr LSLaunchFlags kLSLaunchDontAddToRecents = 0x00000100;
inline constexpr LSLaunchFlags kLSLaunchDontSwitch = 0x00000200;
inline constexpr LSLaunchFlags kLSLaunchNoParams = 0x00000800;
inline constexpr LSLaunchFlags kLSLaunchAsync = 0x00010000;
inline constexpr LSLaunchFlags kLSLaunchNewInstance = 0x00080000;
inline constexpr LSLaunchFlags kLSLaunchAndHide = 0x00100000;

struct LSLaunchURLSpec {
    CFURLRef appURL;
    CFArrayRef itemURLs;
    const AEDesc* passThruParams;
    LSLaunchFlags launchFlags;
    void* asyncRefCon;
};

// Starts the application at inLaunchSpec->appURL: an .app bundle (its Contents/MacOS program
// named by CFBundleExecutable) or a single-file program. Unless kLSLaunchNewInstance is given,
// an application of this user that already runs the same program is not started again, and
// the call answers noErr. outLaunchedURL, when not null, receives the application's URL, which
// the caller releases.
//
// Opening documents is not offered: itemURLs must be null or empty, and passThruParams null.
// The flags that concern the screen (hide, don't switch, print) and kLSLaunchAsync change
// nothing here. Failures: paramErr for a missing or unsupported argument,
// kLSApplicationNotFoundErr when appURL names nothing, kLSNotAnApplicationErr when it names no
// application, kLSNoExecutableErr when the bundle's program is missing or cannot be run, or the
// status of the system call that failed.
OSStatus LSOpenFromURLSpec(const LSLaunchURLSpec* inLaunchSpec, CFURLRef* outLaunchedURL);

// Starts the application at inURL with kLSLaunchDefaults. Documents have no application bound to
// them here: a URL that names no application answers kLSNotAnApplicationErr.
OSStatus LSOpenCFURLRef(CFURLRef inURL, CFURLRef* outLaunchedURL);
