// Whether a program already runs in the caller's login session.
#pragma once

#include <string>

// True when one of the processes the Process Manager lists for the caller (the user's processes
// of this login session, that is of this session bus) runs the program at path (the same file,
// by device and inode). A script runs as its interpreter and is never found. A process of the
// same user in another session does not count: the caller could not reach it.
bool ProgramIsRunning(const std::string& path);
