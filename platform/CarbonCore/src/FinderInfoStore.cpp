/*
 * Keeps the two 16-byte Finder blocks back to back in an item's sidecar and converts them on the
 * way in and out. Both entry points first call layoutOf, because the item's kind decides the field
 * widths, and then run each requested block through swapFields. Reading swaps from the sidecar
 * into the caller's buffers; writing swaps into the sidecar inside the UpdateSidecar callback. A
 * failed lookup ends either call before the sidecar is touched.
 */
#include "FinderInfoStore.h"

#include "AppleDouble.h"
#include "CarbonCore/ErrnoStatus.h"
#include "SidecarFile.h"

#include "CarbonCore/MacErrors.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <initializer_list>
#include <sys/stat.h>

namespace {

constexpr std::size_t kBlockSize = 16;

// Field widths, in order, of the four structures the two blocks can hold. They differ between
// files and folders, so a block can only be put in host order once the item's kind is known.
constexpr std::initializer_list<std::size_t> kFileInfoFields = {4, 4, 2, 2, 2, 2};
// Each list has to add up to 16, since swapFields takes its bounds from the widths alone: 8 x 2
// here, 6 x 2 + 4 in the next one.
constexpr std::initializer_list<std::size_t> kFolderInfoFields = {2, 2, 2, 2, 2, 2, 2, 2};
constexpr std::initializer_list<std::size_t> kExtendedFileInfoFields = {2, 2, 2, 2, 2, 2, 4};
constexpr std::initializer_list<std::size_t> kExtendedFolderInfoFields = {2, 2, 4, 2, 2, 4};

// Converts between big-endian and host order, field by field; the same step goes either way.
void swapFields(const UInt8* from, UInt8* to, std::initializer_list<std::size_t> widths) {
    std::size_t offset = 0;
    for (std::size_t width : widths) {
        // On a little-endian host a 2-byte field 01 00 becomes 00 01. The source and target must
        // not overlap, as reverse_copy does not allow it.
        if constexpr (std::endian::native == std::endian::little)
            std::reverse_copy(from + offset, from + offset + width, to + offset);
        else
            std::copy_n(from + offset, width, to + offset);
        offset += width;
    }
}

// Copying an initializer_list copies only a view of the widths. That holds here because the
// constants above live as long as the program.
struct Layout {
    std::initializer_list<std::size_t> finderInfo;
    std::initializer_list<std::size_t> extendedInfo;
};

OSErr layoutOf(const char* path, Layout& out) {
    struct stat item {};
    // lstat does not follow a symbolic link, so a link to a folder gets the file layout.
    if (lstat(path, &item) != 0)
        return StatusFromErrno(errno);
    out = S_ISDIR(item.st_mode) ? Layout{kFolderInfoFields, kExtendedFolderInfoFields}
                                : Layout{kFileInfoFields, kExtendedFileInfoFields};
    return noErr;
}

} // namespace

OSErr ReadFinderInfo(const char* path, UInt8 finderInfo[16], UInt8 extFinderInfo[16]) {
    if (!path)
        return paramErr;
    Layout layout;
    if (OSErr status = layoutOf(path, layout); status != noErr)
        return status;
    AppleDouble::Sidecar sidecar;
    if (OSErr status = AppleDouble::ReadSidecar(path, sidecar); status != noErr)
        return status;
    if (finderInfo)
        swapFields(sidecar.finderInfo.data(), finderInfo, layout.finderInfo);
    if (extFinderInfo)
        swapFields(sidecar.finderInfo.data() + kBlockSize, extFinderInfo, layout.extendedInfo);
    return noErr;
}

OSErr WriteFinderInfo(const char* path, const UInt8 finderInfo[16], const UInt8 extFinderInfo[16]) {
    if (!path)
        return paramErr;
    Layout layout;
    if (OSErr status = layoutOf(path, layout); status != noErr)
        return status;
    return AppleDouble::UpdateSidecar(path, [&](AppleDouble::Sidecar& sidecar) {
        if (finderInfo)
            swapFields(finderInfo, sidecar.finderInfo.data(), layout.finderInfo);
        if (extFinderInfo)
            swapFields(extFinderInfo, sidecar.finderInfo.data() + kBlockSize, layout.extendedInfo);
    });
}
