// Whether a program already runs as a process of the calling user.
#pragma once

#include <string>

// True when a process with the caller's effective user runs the program at path (the same file,
// by device and inode). A script runs as its interpreter and is never found.
bool ProgramIsRunning(const std::string& path);
