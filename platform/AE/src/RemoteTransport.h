// The road of events to other processes. Everything AESend cannot deliver in-process goes
// through this one function.
#pragma once

#include "AE/AppleEvents.h"

#include <sys/types.h>

namespace AE {

// Delivers event to the user's process pid over the session bus. kAENoReply returns once the
// event is queued; kAEWaitReply waits for the reply (calling idleProc about every sleep time,
// within timeOutInTicks, and ending the wait when the target goes away); kAEQueueReply hands
// the reply to the 'aevt'/'ansr' handler when it arrives.
OSErr sendToOtherProcess(const AppleEvent& event, pid_t pid, AppleEvent& reply, AESendMode sendMode,
                         SInt32 timeOutInTicks, AEIdleUPP idleProc);

} // namespace AE
