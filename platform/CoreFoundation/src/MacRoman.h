/*
 * Declares a shared, read-only table of 128 UniChar values.
 */
#pragma once

#include "CarbonCore/MacTypes.h"

namespace CF {

extern const UniChar kMacRomanHighHalf[128];

} // namespace CF
