// A folder of a test's own on another volume than its scratch files (/dev/shm, a tmpfs),
// removed with everything in it when the object goes.
#pragma once

#include <filesystem>

class OtherVolumeFolder {
  public:
    OtherVolumeFolder();
    ~OtherVolumeFolder();
    OtherVolumeFolder(const OtherVolumeFolder&) = delete;
    OtherVolumeFolder& operator=(const OtherVolumeFolder&) = delete;

    // Whether the folder could be made; path() is empty when not.
    bool isValid() const { return !mPath.empty(); }
    const std::filesystem::path& path() const { return mPath; }

  private:
    std::filesystem::path mPath;
};
