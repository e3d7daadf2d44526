// Translation of the system's error numbers into the File Manager's statuses, for every
// framework that reports a failed system call with one.
#pragma once

#include "CarbonCore/MacTypes.h"

OSErr StatusFromErrno(int error);
