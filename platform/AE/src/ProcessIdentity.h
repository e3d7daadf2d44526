// What a process is: its executable and the bundle it runs from.
#pragma once

#include "CarbonCore/MacTypes.h"

#include <optional>
#include <string>
#include <sys/types.h>

namespace AE {

struct ProcessIdentity {
    pid_t pid = 0;
    std::string executable;
    // Empty when the process does not run from a bundle.
    std::string bundlePath;
    std::string bundleIdentifier;
    std::string bundleName;
    std::string signature;   // CFBundleSignature, as text
    std::string packageType; // CFBundlePackageType
};

// Nothing for a process that is not the user's or does not run.
std::optional<ProcessIdentity> identifyProcess(pid_t pid);
// The calling process's identity, read once in each process: its executable and bundle stay
// the ones it started from.
std::optional<ProcessIdentity> callerIdentity();

// A four-character code as the four characters of its text, or nothing when the text is not
// four bytes long.
std::optional<OSType> codeFromText(const std::string& text);

} // namespace AE
