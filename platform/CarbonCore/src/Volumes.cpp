/*
 * Turns the reachable mounts into Volume records and answers lookups by reference number, mount
 * ID, name or path. currentVolumes builds the list and keeps it until the mount snapshot or the
 * root volume's name changes; the lookups copy records out of it. Copies share one
 * MountedVolumeFacts, where the file system's ID and birth time are stored under a lock of their
 * own once they have been read. A rebuilt list starts with fresh facts, so those are then read
 * again.
 */
#include "Volumes.h"
#include "CarbonCore/HFSPaths.h"
#include "MountTable.h"
#include "PathText.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <sys/statfs.h>

namespace {

constexpr int kLargestPlainMountID = 32000;
constexpr const char* kDefaultRootVolumeName = "Macintosh HD";

std::string rootVolumeName() {
    // An empty variable counts as unset, so the root volume always falls back to the default name
    // then.
    const char* configured = std::getenv("TONDRA_ROOT_VOLUME_NAME");
    if (configured && *configured)
        return HFSNameFromPOSIXName(configured);
    return kDefaultRootVolumeName;
}

std::string plainVolumeName(const MountEntry& entry) {
    if (entry.mountPoint == "/")
        return rootVolumeName();
    // For "/media/disk" the last slash is at index 6, so the name starts at 7 and is "disk".
    std::string_view mountPoint = entry.mountPoint;
    return HFSNameFromPOSIXName(mountPoint.substr(mountPoint.rfind('/') + 1));
}

// With "Disk" and "Disk 1" taken, "Disk" becomes "Disk 2". The loop ends because `taken` is
// finite.
std::string uniqueName(const std::string& plain, const std::set<std::string>& taken) {
    if (!taken.contains(plain))
        return plain;
    for (int suffix = 1;; ++suffix) {
        std::string candidate = plain + " " + std::to_string(suffix);
        if (!taken.contains(candidate))
            return candidate;
    }
}

} // namespace

// Subtracting 1 before the remainder and adding it afterwards keeps the result off 0: ID 1 gives
// -1, 32000 gives -32000, and 32001 starts again at -1. IDs below 1 name no mount.
FSVolumeRefNum VolumeRefNumForMountID(int mountID) {
    if (mountID < 1)
        return kFSInvalidVolumeRefNum;
    return static_cast<FSVolumeRefNum>(-((mountID - 1) % kLargestPlainMountID + 1));
}

namespace {

std::vector<Volume> volumesOfMounts(std::vector<MountEntry> mounts) {
    // The order decides who keeps a plain name: the root volume claims its name first, then lower
    // mount IDs before higher ones, so a later mount gets the number added.
    std::stable_sort(mounts.begin(), mounts.end(), [](const MountEntry& a, const MountEntry& b) {
        bool aIsRoot = a.mountPoint == "/";
        bool bIsRoot = b.mountPoint == "/";
        if (aIsRoot != bIsRoot)
            return aIsRoot;
        return a.mountID < b.mountID;
    });
    std::vector<Volume> volumes;
    std::set<std::string> takenNames;
    for (MountEntry& mount : mounts) {
        Volume volume;
        volume.refNum = VolumeRefNumForMountID(mount.mountID);
        volume.mountID = mount.mountID;
        volume.device = mount.device;
        volume.name = uniqueName(plainVolumeName(mount), takenNames);
        // The strings are moved out of `mount`, so this must follow plainVolumeName, which still
        // reads the mount point.
        volume.mountPoint = std::move(mount.mountPoint);
        volume.fileSystemType = std::move(mount.fileSystemType);
        volume.mounted = std::make_shared<MountedVolumeFacts>();
        // The name is recorded before the volume is moved into the list, as the move may leave it
        // empty.
        takenNames.insert(volume.name);
        volumes.push_back(std::move(volume));
    }
    return volumes;
}

// The volumes made from one snapshot of the mount table with one root volume name, kept until
// either changes: every catalog lookup asks for its object's volume.
std::shared_ptr<const std::vector<Volume>> currentVolumes() {
    static std::mutex lock;
    static std::shared_ptr<const std::vector<MountEntry>> madeFrom;
    static std::string madeWithRootName;
    static std::shared_ptr<const std::vector<Volume>> volumes;
    std::shared_ptr<const std::vector<MountEntry>> mounts = ReachableMountsSnapshot();
    std::string rootName = rootVolumeName();
    std::lock_guard locked(lock);
    // Snapshots are compared by pointer, not by content. Holding the old one in `madeFrom` keeps
    // its address from being reused, so a new snapshot can't be mistaken for it.
    if (!volumes || mounts != madeFrom || rootName != madeWithRootName) {
        volumes = std::make_shared<const std::vector<Volume>>(volumesOfMounts(*mounts));
        madeFrom = std::move(mounts);
        madeWithRootName = std::move(rootName);
    }
    // Callers share ownership of the list, so one still walking it is unaffected when another
    // thread puts a new list in its place.
    return volumes;
}

// Gives a copy of the first match in list order, which stays valid after the list is replaced.
std::optional<Volume> findVolume(const std::function<bool(const Volume&)>& matches) {
    std::shared_ptr<const std::vector<Volume>> volumes = currentVolumes();
    for (const Volume& volume : *volumes) {
        if (matches(volume))
            return volume;
    }
    return std::nullopt;
}

} // namespace

// Kept only once read: a failed reading is tried again at the next asking.
struct MountedVolumeFacts {
    // Guards the three fields below, since copies of a volume may be used by several threads.
    std::mutex lock;
    std::optional<UInt64> fileSystemID;
    std::optional<statx_timestamp> birthTime;
    // Tells "not read yet" from "read, but the file system records none"; `birthTime` is empty in
    // both cases.
    bool birthTimeRead = false;
};

std::vector<Volume> ListVolumes() {
    return *currentVolumes();
}

std::optional<Volume> VolumeWithRefNum(FSVolumeRefNum refNum) {
    return findVolume([&](const Volume& volume) { return volume.refNum == refNum; });
}

std::optional<Volume> VolumeWithMountID(int mountID) {
    return findVolume([&](const Volume& volume) { return volume.mountID == mountID; });
}

std::optional<Volume> VolumeWithName(std::string_view name) {
    return findVolume([&](const Volume& volume) { return volume.name == name; });
}

// Nested mounts can all contain the path, and the longest mount point wins: "/media/disk/x" lies
// in both "/" and "/media/disk" and belongs to the latter.
std::optional<Volume> VolumeContainingPath(std::string_view absolutePath) {
    std::shared_ptr<const std::vector<Volume>> volumes = currentVolumes();
    const Volume* best = nullptr;
    for (const Volume& volume : *volumes) {
        if (!IsWithinFolder(absolutePath, volume.mountPoint))
            continue;
        if (!best || volume.mountPoint.size() > best->mountPoint.size())
            best = &volume;
    }
    if (!best)
        return std::nullopt;
    return *best;
}

// The mount ID is tried first because it names the mount directly; the path serves only when no
// listed volume has that ID.
std::optional<Volume> VolumeOfObject(int mountID, std::string_view path) {
    if (std::optional<Volume> volume = VolumeWithMountID(mountID))
        return volume;
    return VolumeContainingPath(path);
}

UInt64 FileSystemIDOf(const std::string& mountPoint) {
    struct statfs info {};
    if (statfs(mountPoint.c_str(), &info) != 0)
        return 0;
    // The first half goes into the upper 32 bits, so halves 1 and 2 give 0x100000002. The casts to
    // UInt32 stop a negative half from spreading its sign bits over the other.
    return (UInt64(UInt32(info.f_fsid.__val[0])) << 32) | UInt32(info.f_fsid.__val[1]);
}

UInt64 FileSystemIDOfVolume(const Volume& volume) {
    // A Volume without shared facts, such as a default-made one, has nowhere to keep the answer
    // and asks the system each time.
    if (!volume.mounted)
        return FileSystemIDOf(volume.mountPoint);
    std::lock_guard locked(volume.mounted->lock);
    if (!volume.mounted->fileSystemID) {
        UInt64 identifier = FileSystemIDOf(volume.mountPoint);
        // 0 stands for a failed reading or no ID, so it isn't stored and the next call asks again.
        if (identifier == 0)
            return 0;
        volume.mounted->fileSystemID = identifier;
    }
    return *volume.mounted->fileSystemID;
}

std::optional<statx_timestamp> BirthTimeOfVolume(const Volume& volume) {
    // Declared outside the `if` so that the lock taken inside it lasts until the return, covering
    // both the reading and the storing. It stays empty for a volume without shared facts.
    std::unique_lock<std::mutex> locked;
    if (volume.mounted) {
        locked = std::unique_lock(volume.mounted->lock);
        if (volume.mounted->birthTimeRead)
            return volume.mounted->birthTime;
    }
    struct statx status {};
    if (statx(AT_FDCWD, volume.mountPoint.c_str(), 0, STATX_BTIME, &status) != 0)
        return std::nullopt;
    std::optional<statx_timestamp> birthTime;
    // statx can succeed without supplying a birth time; only this bit in the returned mask says
    // that stx_btime was filled in.
    if (status.stx_mask & STATX_BTIME)
        birthTime = status.stx_btime;
    // A file system that records no birth time is known as such; a failed reading is not kept.
    if (volume.mounted) {
        volume.mounted->birthTime = birthTime;
        volume.mounted->birthTimeRead = true;
    }
    return birthTime;
}
