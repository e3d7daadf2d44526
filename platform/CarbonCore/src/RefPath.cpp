/*
 * Asks the File Manager for the path in a PATH_MAX buffer and sets the caller's string only on
 * success.
 */
#include "RefPath.h"

#include <climits>
#include <vector>

OSErr PathOfRef(const FSRef& ref, std::string& path) {
    std::vector<UInt8> buffer(PATH_MAX);
    OSStatus status = FSRefMakePath(&ref, buffer.data(), static_cast<UInt32>(buffer.size()));
    if (status != noErr)
        return static_cast<OSErr>(status);
    path = reinterpret_cast<const char*>(buffer.data());
    return noErr;
}
