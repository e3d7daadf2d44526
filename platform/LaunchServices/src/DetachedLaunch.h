// Starting a program as a process of its own, detached from the caller.
#pragma once

#include "CarbonCore/MacTypes.h"

#include <string>

// Runs program (no arguments, no shell) in a new session, with standard input, output and error
// on /dev/null, the working folder "/", default signal handling, the caller's environment and
// none of the caller's open files. Answers noErr only once the program runs: a failure to start
// it, up to the exec itself, is answered with its status. The intermediate process is reaped
// before the call returns; the program itself is not a child of the caller.
OSStatus StartDetached(const std::string& program);
