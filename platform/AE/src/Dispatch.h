// Handing an event to its installed handler, as both an in-process send and an event that
// arrived from another process do.
#pragma once

#include "AE/AppleEvents.h"

namespace AE {

// An empty reply to event: 'aevt'/'ansr' with the event's return and transaction IDs.
OSErr makeReplyEvent(const AppleEvent& event, AppleEvent& reply);

// Calls the handler for the event's class and ID with the reply (the null descriptor when no
// reply is wanted). A failure is answered in the reply's 'errn' unless the handler put one
// there itself. Returns the handler's status, or errAEEventNotHandled when there is none.
OSErr dispatchEvent(const AppleEvent& event, AppleEvent& reply);

} // namespace AE
