// Random numbers for store and owner identities, never 0.
#pragma once

#include "CarbonCore/MacTypes.h"

UInt64 PasteboardRandomIdentity();
