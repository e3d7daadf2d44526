/*
 * Makes a uniquely named folder and removes it on destruction; when mkdtemp fails the path stays
 * empty and nothing is removed.
 */
#include "OtherVolumeFolder.h"

#include <cstdlib>
#include <string>
#include <system_error>

OtherVolumeFolder::OtherVolumeFolder() {
    std::string pattern = "/dev/shm/tondra-test.XXXXXX";
    if (mkdtemp(pattern.data()))
        mPath = pattern;
}

OtherVolumeFolder::~OtherVolumeFolder() {
    if (mPath.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}
