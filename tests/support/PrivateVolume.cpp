#include "PrivateVolume.h"

#include <sched.h>
#include <sys/mount.h>

PrivateVolume::PrivateVolume(const std::string& mountPoint, const std::string& size)
    : mMountPoint(mountPoint) {
    if (unshare(CLONE_NEWNS) != 0)
        return;
    // Nothing mounted here may reach the namespace the rest of the system shares.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return;
    std::string options = "size=" + size + ",mode=0755";
    mMounted = mount("tondra-test", mountPoint.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

PrivateVolume::~PrivateVolume() {
    if (mMounted)
        umount2(mMountPoint.c_str(), MNT_DETACH);
}
