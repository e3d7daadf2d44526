// Whether an event's target address names the calling process.
#pragma once

#include "AE/AEDataModel.h"

namespace AE {

bool addressesCurrentProcess(const AEAddressDesc& target);

} // namespace AE
