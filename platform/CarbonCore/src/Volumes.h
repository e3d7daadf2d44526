// Volumes: the reachable folder mounts, with their reference numbers and names.
//
// A volume's reference number is derived from its mount ID, which the kernel gives every mount
// for as long as it stays mounted and which every process of the mount namespace sees alike:
// -mountID, folded into -1...-32000 for the rare larger IDs.
//
// A volume's name is its mount point's last component in HFS form (':' shown as '/'); the root
// volume's is TONDRA_ROOT_VOLUME_NAME, "Macintosh HD" by default. Names are unique: when two
// volumes would share one, the one mounted later (higher mount ID) gets " 1", " 2", ... added,
// as Mac OS X does for its mount points, so that an HFS path names exactly one volume.
#pragma once

#include "CarbonCore/Files.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

// What a volume's mount point tells that stays the same while it is mounted, read at the first
// asking and shared by the copies of the volume made from one reading of the mount table.
struct MountedVolumeFacts;

struct Volume {
    FSVolumeRefNum refNum = 0;
    int mountID = 0;
    dev_t device = 0;
    std::string mountPoint;
    std::string name;
    std::string fileSystemType;
    std::shared_ptr<MountedVolumeFacts> mounted;
};

FSVolumeRefNum VolumeRefNumForMountID(int mountID);

// The root volume first, the others by mount ID.
std::vector<Volume> ListVolumes();

std::optional<Volume> VolumeWithRefNum(FSVolumeRefNum refNum);
std::optional<Volume> VolumeWithMountID(int mountID);
std::optional<Volume> VolumeWithName(std::string_view name);

// The volume whose mount point is the longest leading run of whole components of an absolute
// path; the path itself needs not exist.
std::optional<Volume> VolumeContainingPath(std::string_view absolutePath);

// The file system's ID (statfs f_fsid), which for most disk file systems comes from the
// file system's UUID and so survives remounting; 0 when there is none.
UInt64 FileSystemIDOf(const std::string& mountPoint);

// The same for a listed volume, read once while it stays mounted.
UInt64 FileSystemIDOfVolume(const Volume& volume);

// The birth time of the volume's root folder, read once while it stays mounted; nothing when
// the file system records none.
std::optional<statx_timestamp> BirthTimeOfVolume(const Volume& volume);

// The volume an existing object was reached on: the mount it was found on when that is a
// volume, otherwise the volume its path lies in.
std::optional<Volume> VolumeOfObject(int mountID, std::string_view path);
