// The road of events to other processes. Everything AESend cannot deliver in-process goes
// through this one function.
#pragma once

#include "AE/AppleEvents.h"

namespace AE {

// Delivers event to the process that target names and, for kAEWaitReply, waits for its reply
// (calling idleProc meanwhile, within timeOutInTicks). The reply is the null descriptor unless
// one came back.
OSErr sendToOtherProcess(const AppleEvent& event, const AEAddressDesc& target, AppleEvent& reply,
                         AESendMode sendMode, SInt32 timeOutInTicks, AEIdleUPP idleProc);

} // namespace AE
