// Serving Apple events that other processes send.
//
// A process becomes reachable on the user's session bus when it installs its first event
// handler. Events from other processes are then handled on the thread that serves the
// transport: either from the process's own main loop, watching the descriptor below for
// input and calling AEProcessPendingEvents, or by running AERunEventLoop.
#pragma once

#include "CarbonCore/MacTypes.h"

// The descriptor to watch for input; -1 when the session bus cannot be reached.
int AEGetTransportFileDescriptor();

// Handles every event (and queued reply) that has arrived, then returns.
OSErr AEProcessPendingEvents();

// Serves events until AEStopEventLoop is called (typically from a handler).
OSErr AERunEventLoop();
void AEStopEventLoop();
