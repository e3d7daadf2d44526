// Asking a process that plays the Finder what an object specifier refers to, as a path.
#pragma once

#include "AE/ProcessSerialNumber.h"
#include "CarbonCore/MacTypes.h"

#include <string>

// Sends the "get data" event for specifier (build syntax, e.g. "obj {form:prop, ...}") to
// process, asking for a file reference, and waits up to timeoutInTicks for the answer: the
// path it refers to, empty when the send, the answer or the reference fails.
std::string FinderPathFor(ProcessSerialNumber process, const std::string& specifier,
                          SInt32 timeoutInTicks);
