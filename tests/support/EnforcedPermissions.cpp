#include "EnforcedPermissions.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The two capabilities that let a process pass over permission bits, as masks of the first
// of the two 32-bit words of a capability set (both are below 32).
constexpr __u32 kOverrideMask = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

struct Capabilities {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
};

// Of the calling thread (pid 0 in the header).
bool read(Capabilities& capabilities) {
    return syscall(SYS_capget, &capabilities.header, capabilities.data) == 0;
}

bool write(Capabilities& capabilities) {
    return syscall(SYS_capset, &capabilities.header, capabilities.data) == 0;
}

} // namespace

EnforcedPermissions::EnforcedPermissions() {
    Capabilities capabilities;
    if (!read(capabilities))
        return;
    unsigned dropped = capabilities.data[0].effective & kOverrideMask;
    capabilities.data[0].effective &= ~kOverrideMask;
    if (dropped && !write(capabilities))
        return;
    mDropped = dropped;
    mEnforced = true;
}

EnforcedPermissions::~EnforcedPermissions() {
    if (!mDropped)
        return;
    Capabilities capabilities;
    if (!read(capabilities))
        return;
    capabilities.data[0].effective |= mDropped;
    (void)write(capabilities);
}
