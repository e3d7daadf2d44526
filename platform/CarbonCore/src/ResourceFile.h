// One open resource fork: its resources in memory, the handles handed out for them, and the
// writing of the whole fork back to the item's sidecar.
#pragma once

#include "ResourceFork.h"

#include "CarbonCore/Files.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ResourceEntry : ResourceFork::Resource {
    Handle handle = nullptr; // owned by the Resource Manager while set
    bool changed = false;    // the handle holds data the file's image doesn't have yet
};

class ResourceFile {
  public:
    // Reads the fork of the item `ref` names; see FSOpenResFile for the statuses.
    static OSErr open(const FSRef& ref, SInt8 permission, std::unique_ptr<ResourceFile>& out);
    ~ResourceFile();
    ResourceFile(const ResourceFile&) = delete;
    ResourceFile& operator=(const ResourceFile&) = delete;

    const FSRef& ref() const { return mRef; }
    bool writable() const { return mWritable; }

    ResourceEntry* find(ResType type, SInt16 id);
    ResourceEntry* findHandle(Handle handle);
    std::vector<ResType> types() const;
    std::vector<ResourceEntry*> resourcesOfType(ResType type);

    // Gives the entry's handle, making it from the entry's data the first time.
    Handle load(ResourceEntry& entry);
    OSErr add(Handle handle, ResType type, SInt16 id, std::optional<std::string> name);
    // Takes the entry out of the map; its handle is no longer the Resource Manager's.
    void remove(ResourceEntry& entry);
    // Copies a changed entry's handle into the file's image.
    void write(ResourceEntry& entry);
    // Writes the fork to the sidecar if anything changed since it was read or last written.
    OSErr update();

  private:
    ResourceFile(const FSRef& ref, bool writable, std::vector<ResourceFork::Resource> resources);

    FSRef mRef;
    bool mWritable;
    bool mDirty = false;
    std::vector<ResourceEntry> mEntries; // sorted by type, then ID
};
