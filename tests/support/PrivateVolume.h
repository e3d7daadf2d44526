// A small tmpfs volume of a test's own, for copies that must run out of room or cross volumes.
#pragma once

#include <string>

// Mounted in a mount namespace of the calling thread's own, so that no other process sees it:
// once a process has threads, only the thread that unshared (and the processes it starts from
// then on) sees the mount, so the thread that makes the volume must be the one that uses it.
// Mounting needs CAP_SYS_ADMIN (the superuser, as the tests run); isMounted() is false where
// the system does not permit it.
class PrivateVolume {
  public:
    // `size` as tmpfs reads it ("1m", "16m").
    PrivateVolume(const std::string& mountPoint, const std::string& size);
    ~PrivateVolume();
    PrivateVolume(const PrivateVolume&) = delete;
    PrivateVolume& operator=(const PrivateVolume&) = delete;

    bool isMounted() const { return mMounted; }

  private:
    std::string mMountPoint;
    bool mMounted = false;
};
