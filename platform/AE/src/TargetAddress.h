// Which process an event's target address names.
#pragma once

#include "AE/AEDataModel.h"

#include <sys/types.h>

namespace AE {

// The pid of the user's process that target names: by serial number ({0, kCurrentProcess}
// is the caller), kernel process ID, application signature (CFBundleSignature) or bundle
// identifier; the caller itself when it matches, else, by signature or identifier, the
// process of that identity that handles events (the first of them to start doing so).
// procNotFound when no such process of the user runs, errAEUnknownAddressType for other kinds
// of address.
OSErr resolveTarget(const AEAddressDesc& target, pid_t& pid);

} // namespace AE
