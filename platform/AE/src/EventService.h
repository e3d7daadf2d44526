// This process's end of the transport: the session-bus connection that owns its well-known
// name and receives events and queued replies.
#pragma once

#include <systemd/sd-bus.h>

namespace AE {

// The connection, opened (and the name taken) on first use; null without a session bus.
sd_bus* eventServiceBus();

} // namespace AE
