/*
 * Turns the contents of an alias record into the path and identity of an existing item.
 * ResolveAliasContents settles on one mounted volume first, because the paths to try and the
 * identity to compare are both built against it. A Resolution then holds those clues, and its path
 * and identity lookups run in the order the mount flags ask for. A missing volume gives nsvErr, an
 * item not found on it fnfErr.
 */
#include "AliasResolver.h"
#include "CarbonCore/Aliases.h"
#include "CarbonCore/HFSPaths.h"
#include "CarbonCore/MacErrors.h"
#include "CatalogFacts.h"
#include "FileIdentity.h"
#include "ObjectLocator.h"
#include "ObjectSearch.h"
#include "Volumes.h"

namespace {

bool hasRecordedFileSystem(const Volume& volume, const AliasContents& contents) {
    return contents.fileSystemID != 0 && FileSystemIDOf(volume.mountPoint) == contents.fileSystemID;
}

// Each pass covers the whole list before a weaker test is tried, so a weak match early in the list
// cannot win over a better one further down.
std::optional<Volume> findVolume(const AliasContents& contents) {
    std::vector<Volume> volumes = ListVolumes();
    if (contents.volumeDevice) {
        for (const Volume& volume : volumes) {
            if (volume.device == *contents.volumeDevice && contents.mountPoint == volume.mountPoint)
                return volume;
        }
        // The device is mounted elsewhere now: recorded at /mnt/a, present at /media/b.
        for (const Volume& volume : volumes) {
            if (volume.device == *contents.volumeDevice)
                return volume;
        }
        for (const Volume& volume : volumes) {
            if (hasRecordedFileSystem(volume, contents))
                return volume;
        }
        // A record that names a device never falls through to the tests below, so another disk
        // with the same name or mount point is not taken for it.
        return std::nullopt;
    }
    for (const Volume& volume : volumes) {
        if (contents.mountPoint == volume.mountPoint)
            return volume;
    }
    for (const Volume& volume : volumes) {
        if (volume.name == contents.volumeName)
            return volume;
    }
    return std::nullopt;
}

// Keeps slashes single: "/" and "/Docs/a" give "/Docs/a", while "/mnt/usb" and "/" give
// "/mnt/usb".
std::string join(const std::string& folder, const std::string& below) {
    if (below == "/")
        return folder;
    return folder == "/" ? below : folder + below;
}

// The recorded path on the found volume: the POSIX path below the mount point, else the HFS
// path's components below the volume's name.
std::optional<std::string> recordedPath(const AliasContents& contents, const Volume& volume) {
    if (contents.pathOnVolume)
        return join(volume.mountPoint, *contents.pathOnVolume);
    if (!contents.hfsPath)
        return std::nullopt;
    size_t colon = contents.hfsPath->find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    // The volume's present name replaces the recorded one, so "Old:Docs:a" on a volume now called
    // "New" is converted as "New:Docs:a".
    std::optional<std::string> onVolume =
        POSIXPathFromHFSPath(volume.name + contents.hfsPath->substr(colon));
    return onVolume;
}

std::optional<std::string> pathFromAliasFile(const AliasContents& contents,
                                             const std::optional<std::string>& aliasFilePath) {
    if (!aliasFilePath || !contents.pathFromAliasFolder)
        return std::nullopt;
    return join(ParentPathOf(*aliasFilePath), "/" + *contents.pathFromAliasFolder);
}

// Keeps references to the contents and the volume, so both must outlive it.
class Resolution {
  public:
    Resolution(const AliasContents& contents, const Volume& volume,
               const std::optional<std::string>& aliasFilePath)
        : mContents(contents), mVolume(volume), mRecordedPath(recordedPath(contents, volume)),
          mPathFromAliasFolder(pathFromAliasFile(contents, aliasFilePath)) {
        if (contents.identity) {
            mIdentity = *contents.identity;
            // A volume mounted again may carry another device number; its inodes are the same.
            if (contents.volumeDevice != volume.device)
                mIdentity->device = volume.device;
            // A mount ID belongs to the present mount, so it is replaced even when the device
            // number still agrees.
            mIdentity->mountID = volume.mountID;
        }
    }

    // Identified at once: the item of the recorded kind there is taken, whichever it is. The
    // item itself: a record made for a symbolic link finds the link, and a record made for a
    // folder is not found in a link to one.
    bool ByPath(std::string& foundPath, FSRefData& found) const {
        // An item of the wrong kind has already filled the outputs when it is rejected; they count
        // only when true is returned.
        for (const std::optional<std::string>& candidate : {mPathFromAliasFolder, mRecordedPath}) {
            if (candidate && IdentifyItemAtPath(*candidate, found, foundPath) == noErr &&
                bool(found.flags & kFSRefIsDirectory) == mContents.isFolder)
                return true;
        }
        return false;
    }

    // Gives a path only, which the caller identifies again. The steps run from direct checks to
    // the volume search, which is the costliest.
    std::optional<std::string> ByIdentity() const {
        if (!mIdentity)
            return std::nullopt;
        for (const std::optional<std::string>& candidate : {mRecordedPath, mPathFromAliasFolder}) {
            if (candidate && PathHoldsObject(*candidate, *mIdentity))
                return candidate;
        }
        if (auto opened = PathFromFileHandle(*mIdentity))
            return opened;
        // Without a recorded path, the mount point stands in as the item's last place.
        std::string lastPath = mRecordedPath.value_or(mVolume.mountPoint);
        if (auto renamed = FindObjectInFolder(ParentPathOf(lastPath), *mIdentity))
            return renamed;
        return SearchForObject(*mIdentity, SearchStartFolders(lastPath, mVolume.mountPoint),
                               kVolumeSearchEntryBudget);
    }

  private:
    const AliasContents& mContents;
    const Volume& mVolume;
    std::optional<FSRefData> mIdentity;
    std::optional<std::string> mRecordedPath;
    std::optional<std::string> mPathFromAliasFolder;
};

} // namespace

OSErr ResolveAliasContents(const AliasContents& contents,
                           const std::optional<std::string>& aliasFilePath,
                           unsigned long mountFlags, std::string& foundPath, FSRefData& found) {
    std::optional<Volume> volume = findVolume(contents);
    if (!volume)
        return nsvErr;
    Resolution resolution(contents, *volume, aliasFilePath);
    bool identityFirst = mountFlags & kResolveAliasTryFileIDFirst;
    if (!identityFirst && resolution.ByPath(foundPath, found))
        return noErr;
    // Once the identity has led to a path, the status of identifying it is final, and the path
    // lookup is not tried afterwards.
    if (std::optional<std::string> path = resolution.ByIdentity())
        return IdentifyItemAtPath(*path, found, foundPath);
    if (identityFirst && resolution.ByPath(foundPath, found))
        return noErr;
    return fnfErr;
}
