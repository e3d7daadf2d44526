// Starting the agent application, which the plug-in's bundle holds among its resources, and
// handing it its messages.
#pragma once

#include "CarbonCore/Files.h"
#include "CoreFoundation/CFString.h"

// Posts the agent message name with target's POSIX path as its object (no object when target
// is null), once an agent of this login session observes that message: when none does, the
// agent is launched and the post waits until it observes, 10 seconds at most. Answers noErr
// once the message is posted. A message that cannot reach an agent is dropped with a line on
// standard output that names it, and answered with the reason: connectionInvalid (no session
// bus), procNotFound (the launch failed) or errAETimeout (no agent observing by the deadline).
// One whose path cannot be made is dropped silently and answered fnfErr.
OSStatus Agent_TickleForTarget(const FSRef* target, CFStringRef name);

// Launches the agent for a message (kLSLaunchNoParams); Launch Services starts none when one
// runs in this login session already. Answers whether the launch request succeeded.
Boolean Agent_Launch();

// Cut and Copy: launches the agent (kLSLaunchDefaults) when it does not run in this login
// session, without waiting. Prints "Unable to launch TondraAgent." when the launch fails.
void Agent_StartIfNotRunning();
