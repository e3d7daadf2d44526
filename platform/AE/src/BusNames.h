// Where Apple events are delivered on the session bus: one well-known name per process, and
// one for each identity it can be addressed by.
#pragma once

#include "CarbonCore/MacTypes.h"

#include <optional>
#include <string>
#include <sys/types.h>

namespace AE {

inline constexpr const char* kEventObjectPath = "/org/tondra/AppleEvents";
inline constexpr const char* kEventInterface = "org.tondra.AppleEvents";
// Send(i mode, ay flattened event) -> (i status, ay flattened reply)
inline constexpr const char* kSendMethod = "Send";

inline std::string eventServiceName(pid_t pid) {
    return "org.tondra.AppleEvents.p" + std::to_string(pid);
}

// The names a process that handles events owns besides its own, queued behind every other
// process of the same identity: the bus hands such a name to the next in line the moment its
// owner goes. The identifier's name keeps letters, digits and hyphens and escapes every other
// byte, so that two identifiers never share a name; nothing when the identifier is empty or
// too long to make a bus name.
std::optional<std::string> bundleServiceName(const std::string& identifier);
std::string signatureServiceName(OSType signature);

// The match rule for the bus's signals that the name changed hands (NameOwnerChanged).
std::string ownerChangedRule(const std::string& name);

} // namespace AE
