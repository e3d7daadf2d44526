// How every question to the Finder travels: a 'core' event sent with a wait for the reply, no
// time-out, and MyIdleFunction while it waits.
#pragma once

#include "AE/AppleEvents.h"

OSErr FinderEvent_Send(const AppleEvent* event, AppleEvent* reply);
