// Translation of the system's error numbers into the File Manager's statuses.
#pragma once

#include "CarbonCore/MacTypes.h"

OSErr StatusFromErrno(int error);
