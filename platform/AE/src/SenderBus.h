// The connection this process sends events and asks the bus questions on.
#pragma once

#include <systemd/sd-bus.h>

namespace AE {

// Opened on first use in each process; null without a session bus. Kept apart from the event
// service, so that waiting for a reply never runs this process's handlers for events that
// arrive meanwhile.
sd_bus* senderBus();

} // namespace AE
