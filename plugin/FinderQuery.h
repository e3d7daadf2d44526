// Building a question to the Finder from a format string of the Apple Event build syntax.
#pragma once

#include "AE/AppleEvents.h"

// A 'core'/'getd' event to the Finder (found afresh) with the parameters of format. The status
// of finding the Finder or of building the event.
OSStatus FinderQuery_Build(const char* format, AppleEvent* event);
