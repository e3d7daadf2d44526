// Which program runs when an application is launched.
#pragma once

#include "ItemFacts.h"
#include "LaunchServices/LSInfo.h"

#include <string>

// The program of an application: a bundle's Contents/MacOS/<CFBundleExecutable>, or the file
// itself for a single-file application. kLSNoExecutableErr when the bundle names none, names one
// outside Contents/MacOS, or the program is missing or not executable.
OSStatus FindApplicationProgram(const ItemFacts& application, LSItemInfoFlags flags,
                                std::string& program);
