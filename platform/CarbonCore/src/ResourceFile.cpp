/*
 * Loads a file's resource fork from its sidecar into a sorted array of entries, and writes the
 * whole fork back when something changed. An entry's bytes start in its data; load copies them
 * into a handle on first use, and write copies a changed handle back. update runs write over the
 * entries, then, if the file is dirty, serializes the fork and puts it in the sidecar. Entry
 * pointers point into the array, so add and remove invalidate them.
 */
#include "ResourceFile.h"
#include "PathText.h"
#include "RefPath.h"
#include "SidecarFile.h"

#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"
#include "CarbonCore/Resources.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool before(const ResourceEntry& entry, std::pair<ResType, SInt16> key) {
    return std::pair(entry.type, entry.id) < key;
}

// Whether the fork may be written: the item and the folder its sidecar is replaced in.
bool canWrite(const std::string& path) {
    return access(path.c_str(), W_OK) == 0 && access(ParentPathOf(path).c_str(), W_OK) == 0;
}

// Read-only and current-permission opens succeed without write access; an open that asks for
// writing fails with permErr instead of falling back to reading.
OSErr grantWriting(SInt8 permission, const std::string& path, bool& writable) {
    switch (permission) {
    case fsRdPerm:
        writable = false;
        return noErr;
    case fsCurPerm:
        writable = canWrite(path);
        return noErr;
    case fsWrPerm:
    case fsRdWrPerm:
    case fsRdWrShPerm:
        writable = true;
        return canWrite(path) ? noErr : permErr;
    default:
        return paramErr;
    }
}

} // namespace

OSErr ResourceFile::open(const FSRef& ref, SInt8 permission, std::unique_ptr<ResourceFile>& out) {
    std::string path;
    if (OSErr status = PathOfRef(ref, path); status != noErr)
        return status;
    // Folders have no resource fork, as on Mac OS X. Without this check a writer that meets a
    // folder where it expected a file (an alias file written over one) would fill the folder's
    // sidecar and write a file's Finder information over the folder's.
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return notAFileErr;
    bool writable = false;
    if (OSErr status = grantWriting(permission, path, writable); status != noErr)
        return status;
    AppleDouble::Sidecar sidecar;
    // ioErr becomes mapReadErr, the status Parse gives for a malformed fork; other statuses pass
    // through unchanged.
    if (OSErr status = AppleDouble::ReadSidecar(path, sidecar); status != noErr)
        return status == ioErr ? mapReadErr : status;

    std::vector<ResourceFork::Resource> resources;
    // An item without a fork can be opened for writing as an empty resource file, since a later
    // update creates the fork; for reading there is nothing to open.
    if (sidecar.resourceFork.empty()) {
        if (!writable)
            return eofErr;
    } else if (OSErr status = ResourceFork::Parse(sidecar.resourceFork, resources);
               status != noErr) {
        return status;
    }
    out.reset(new ResourceFile(ref, writable, std::move(resources)));
    return noErr;
}

ResourceFile::ResourceFile(const FSRef& ref, bool writable,
                           std::vector<ResourceFork::Resource> resources)
    : mRef(ref), mWritable(writable) {
    // Parse gives the resources sorted by type, then ID, and the order is kept here because find
    // does a binary search.
    for (ResourceFork::Resource& resource : resources)
        mEntries.push_back({std::move(resource)});
}

ResourceFile::~ResourceFile() {
    for (ResourceEntry& entry : mEntries)
        DisposeHandle(entry.handle);
}

ResourceEntry* ResourceFile::find(ResType type, SInt16 id) {
    auto it = std::lower_bound(mEntries.begin(), mEntries.end(), std::pair(type, id), before);
    if (it == mEntries.end() || it->type != type || it->id != id)
        return nullptr;
    return &*it;
}

// A null handle would match the first entry not loaded yet, so callers rule it out first.
ResourceEntry* ResourceFile::findHandle(Handle handle) {
    auto it = std::find_if(mEntries.begin(), mEntries.end(),
                           [&](const ResourceEntry& entry) { return entry.handle == handle; });
    return it == mEntries.end() ? nullptr : &*it;
}

std::vector<ResType> ResourceFile::types() const {
    std::vector<ResType> types;
    // Entries of one type are neighbours, so comparing with the last type collected is enough to
    // list each type once.
    for (const ResourceEntry& entry : mEntries) {
        if (types.empty() || types.back() != entry.type)
            types.push_back(entry.type);
    }
    return types;
}

std::vector<ResourceEntry*> ResourceFile::resourcesOfType(ResType type) {
    std::vector<ResourceEntry*> resources;
    for (ResourceEntry& entry : mEntries) {
        if (entry.type == type)
            resources.push_back(&entry);
    }
    return resources;
}

Handle ResourceFile::load(ResourceEntry& entry) {
    if (entry.handle)
        return entry.handle;
    Handle handle = nullptr;
    if (PtrToHand(entry.data.data(), &handle, static_cast<long>(entry.data.size())) != noErr)
        return nullptr;
    entry.handle = handle;
    return handle;
}

OSErr ResourceFile::add(Handle handle, ResType type, SInt16 id, std::optional<std::string> name) {
    if (!mWritable || find(type, id))
        return addResFailed;
    // The insertion point keeps the array sorted. The new entry has no data yet and is marked
    // changed, so the next write takes its bytes from the handle.
    auto it = std::lower_bound(mEntries.begin(), mEntries.end(), std::pair(type, id), before);
    ResourceEntry entry;
    entry.type = type;
    entry.id = id;
    entry.name = std::move(name);
    entry.handle = handle;
    entry.changed = true;
    mEntries.insert(it, std::move(entry));
    mDirty = true;
    return noErr;
}

void ResourceFile::remove(ResourceEntry& entry) {
    mEntries.erase(mEntries.begin() + (&entry - mEntries.data()));
    mDirty = true;
}

void ResourceFile::write(ResourceEntry& entry) {
    if (!entry.changed || !entry.handle)
        return;
    Size size = GetHandleSize(entry.handle);
    const UInt8* bytes = reinterpret_cast<const UInt8*>(*entry.handle);
    entry.data.assign(bytes, bytes + size);
    entry.changed = false;
    mDirty = true;
}

OSErr ResourceFile::update() {
    for (ResourceEntry& entry : mEntries)
        write(entry);
    if (!mDirty)
        return noErr;
    if (!mWritable)
        return wPrErr;
    std::vector<UInt8> fork;
    // Copies only the Resource part of each entry; the entries keep their own data, so a failed
    // write can be tried again.
    std::vector<ResourceFork::Resource> resources(mEntries.begin(), mEntries.end());
    if (OSErr status = ResourceFork::Serialize(std::move(resources), fork); status != noErr)
        return status;
    std::string path;
    if (OSErr status = PathOfRef(mRef, path); status != noErr)
        return status;
    OSErr status = AppleDouble::UpdateSidecar(
        path, [&](AppleDouble::Sidecar& sidecar) { sidecar.resourceFork = std::move(fork); });
    // The file stays dirty after a failure: write has already cleared the changed marks, so the
    // next update would otherwise write nothing.
    if (status == noErr)
        mDirty = false;
    return status;
}
