// Where Apple events are delivered on the session bus: one well-known name per process.
#pragma once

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

} // namespace AE
