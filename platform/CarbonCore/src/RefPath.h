// The current POSIX path of the object an FSRef names, as a string.
#pragma once

#include "CarbonCore/Files.h"

#include <string>

OSErr PathOfRef(const FSRef& ref, std::string& path);
