// How the Finder stand-in names items in Apple Events: an object specifier of class 'cobj' (a
// folder) or 'file' (anything else) in the application, key form 'name', keyed by the item's
// full HFS path as 'utxt' with one ':' after a folder's path. The agent names items this way
// too, so one resolver serves the specifiers the Finder hands out and those it is sent.
#pragma once

#include "AE/AEDataModel.h"

#include <string>

// A specifier for the item at posixPath, which must exist; owned by the caller.
OSErr makeFinderItemSpecifier(const std::string& posixPath, AEDesc* specifier);

// Whether desc is a specifier of this form (an 'obj ' keyed by name, in the application).
bool isFinderItemSpecifier(const AEDesc& desc);

// The POSIX path of the existing item that a name specifier names; fnfErr when there is none.
OSErr resolveFinderItemSpecifier(const AEDesc& specifier, std::string* posixPath);
