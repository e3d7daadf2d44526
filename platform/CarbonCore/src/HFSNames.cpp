/*
 * Converts a single name between its POSIX and HFS forms by exchanging ':' and '/', so "a:b"
 * becomes "a/b" and the same step turns it back.
 */
#include "CarbonCore/HFSPaths.h"

namespace {

std::string swapSeparators(std::string_view name) {
    std::string swapped(name);
    for (char& c : swapped) {
        if (c == ':')
            c = '/';
        else if (c == '/')
            c = ':';
    }
    return swapped;
}

} // namespace

std::string HFSNameFromPOSIXName(std::string_view posixName) {
    return swapSeparators(posixName);
}

std::string POSIXNameFromHFSName(std::string_view hfsName) {
    return swapSeparators(hfsName);
}
