// Starting the agent application, which the plug-in's bundle holds among its resources, and
// handing it its messages.
#pragma once

#include "CarbonCore/Files.h"
#include "CoreFoundation/CFString.h"

// Makes sure the agent runs, launching it and waiting 2 seconds when it does not, then posts
// the agent message name with target's POSIX path as its object (no object when target is
// null). The message is dropped when the agent still does not run, or the path cannot be made.
void Agent_TickleForTarget(const FSRef* target, CFStringRef name);

// Launches the agent for a message (kLSLaunchNoParams). Answers whether the launch request
// succeeded.
Boolean Agent_Launch();

// Cut and Copy: launches the agent (kLSLaunchDefaults) when it does not run, without waiting.
// Prints "Unable to launch TondraAgent." when the launch fails.
void Agent_StartIfNotRunning();
