// FSGetVolumeInfo.
#include "CarbonCore/Files.h"
#include "CarbonCore/MacErrors.h"
#include "MacDates.h"
#include "ObjectLocator.h"
#include "UnicodeNames.h"
#include "Volumes.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace {

// The signature HFS Plus volumes carry, which callers take for "an ordinary disk".
constexpr UInt16 kHFSPlusSignature = 0x482B;

// Index 0 means look up by reference number. Otherwise the index counts from 1 through
// ListVolumes, so 1 is the root volume when it is listed, and an index past the end gives nothing.
std::optional<Volume> findVolume(FSVolumeRefNum refNum, ItemCount index) {
    if (index == 0)
        return VolumeWithRefNum(refNum);
    std::vector<Volume> volumes = ListVolumes();
    if (index > volumes.size())
        return std::nullopt;
    return volumes[index - 1];
}

// Caps instead of wrapping: 4294967301 becomes 4294967295, where a plain cast would give 5.
UInt32 clampTo32Bits(UInt64 value) {
    return static_cast<UInt32>(std::min<UInt64>(value, UINT32_MAX));
}

void fillVolumeInfo(const Volume& volume, FSVolumeInfoBitmap whichInfo, FSVolumeInfo& info) {
    // Clears everything first, so fields that are not requested or cannot be obtained read as
    // zero.
    info = FSVolumeInfo{};
    if (whichInfo & kFSVolInfoCreateDate) {
        struct statx status {};
        // statx can succeed without a birth time, so the mask has to confirm it before the value
        // is used.
        if (statx(AT_FDCWD, volume.mountPoint.c_str(), 0, STATX_BTIME, &status) == 0 &&
            (status.stx_mask & STATX_BTIME))
            info.createDate =
                UTCDateTimeFromUnix(status.stx_btime.tv_sec, status.stx_btime.tv_nsec);
    }
    struct statvfs space {};
    if (statvfs(volume.mountPoint.c_str(), &space) != 0)
        return;
    // statvfs counts blocks in units of f_frsize; f_bsize stands in when that is zero.
    UInt64 blockSize = space.f_frsize ? space.f_frsize : space.f_bsize;
    if (whichInfo & kFSVolInfoSizes) {
        info.totalBytes = UInt64(space.f_blocks) * blockSize;
        // f_bavail leaves out blocks reserved for privileged users, so this is the space ordinary
        // callers can fill.
        info.freeBytes = UInt64(space.f_bavail) * blockSize;
    }
    if (whichInfo & kFSVolInfoBlocks) {
        info.blockSize = clampTo32Bits(blockSize);
        info.totalBlocks = clampTo32Bits(space.f_blocks);
        info.freeBlocks = clampTo32Bits(space.f_bavail);
    }
    if ((whichInfo & kFSVolInfoFlags) && (space.f_flag & ST_RDONLY))
        info.flags = kFSVolFlagSoftwareLockedMask;
    if (whichInfo & kFSVolInfoFSInfo)
        info.signature = kHFSPlusSignature;
}

} // namespace

OSErr FSGetVolumeInfo(FSVolumeRefNum volume, ItemCount volumeIndex, FSVolumeRefNum* actualVolume,
                      FSVolumeInfoBitmap whichInfo, FSVolumeInfo* info, HFSUniStr255* volumeName,
                      FSRef* rootDirectory) {
    std::optional<Volume> found = findVolume(volume, volumeIndex);
    if (!found)
        return nsvErr;
    // Done first because it is the only step after the lookup that can return an error: when it
    // does, none of the outputs has been written.
    if (rootDirectory) {
        FSRefData root;
        std::string canonicalPath;
        OSErr status = IdentifyPath(found->mountPoint, root, canonicalPath);
        if (status != noErr)
            return status;
        *rootDirectory = MakeFSRef(root);
    }
    if (actualVolume)
        *actualVolume = found->refNum;
    if (info)
        fillVolumeInfo(*found, whichInfo, *info);
    if (volumeName)
        *volumeName = HFSUniStrFromUTF8(found->name);
    return noErr;
}
