// The object model lives in a public header so that frameworks built on Core Foundation can
// define object classes of their own.
#pragma once

#include "CoreFoundation/CFRuntime.h"
