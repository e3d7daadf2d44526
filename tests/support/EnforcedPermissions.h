// File permissions that hold even for the superuser, for tests of folders that cannot be read.
#pragma once

// While it lives, the calling thread has neither CAP_DAC_OVERRIDE nor CAP_DAC_READ_SEARCH in
// its effective capabilities, so the permission bits of files and folders apply to it as to
// anyone: a folder of mode 000 cannot be listed. Capabilities belong to each thread, so only
// the calling thread is held to them; a process it starts inherits that, but gets every
// capability back when it runs a program as the superuser. The capabilities stay permitted and
// come back when it ends.
class EnforcedPermissions {
  public:
    EnforcedPermissions();
    ~EnforcedPermissions();
    EnforcedPermissions(const EnforcedPermissions&) = delete;
    EnforcedPermissions& operator=(const EnforcedPermissions&) = delete;

    // Whether permissions now hold for the thread (false when the capabilities stayed).
    bool isEnforced() const { return mEnforced; }

  private:
    bool mEnforced = false;
    // The capabilities taken away, to be given back.
    unsigned mDropped = 0;
};
