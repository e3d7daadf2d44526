// The Finder stand-in as a scripting target: the 'core' events that the plug-in and the agent
// send it. The window must outlive the installed handlers.
#pragma once

#include "FrontWindow.h"

#include "AE/AppleEvents.h"

void installScriptingHandlers(const FrontWindow* window);
void removeScriptingHandlers();

// 'core'/'getd': the value of the object the direct parameter names ('rtyp' 'fsrf' asks for an
// item's file reference).
OSErr handleGetData(const AppleEvent* event, AppleEvent* reply, SRefCon window);

// 'core'/'setd': sets an item's comment to the 'data' parameter.
OSErr handleSetData(const AppleEvent* event, AppleEvent* reply, SRefCon window);
