/*
 * Implements the Resource Manager calls over a process-wide list of open files, one of which may
 * be current. Calls that look up, count, add or remove resources work on the current file alone;
 * those that inspect, change, release or detach a handle search all open files for its owner. Each
 * call but ResError records a status, noErr included, and ResError returns the last one without
 * clearing it. Edits stay in memory until UpdateResFile or CloseResFile writes them.
 */
#include "CarbonCore/Resources.h"
#include "ResourceFile.h"
#include "ResourceFileCreation.h"

#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct OpenFile {
    ResFileRefNum refNum;
    std::unique_ptr<ResourceFile> file;
};

// The Resource Manager's process-wide state: open files in the order they were opened, the
// current one, and the status of the last call.
std::vector<OpenFile> gOpenFiles;
ResFileRefNum gCurrentFile = 0;
// Numbering goes on from the last number given, so a closed file's number isn't handed straight to
// the next file opened: after 1 and 2, closing 2 and opening another gives 3.
ResFileRefNum gLastRefNum = 0;
OSErr gResError = noErr;

void record(OSErr status) {
    gResError = status;
}

ResourceFile* fileOf(ResFileRefNum refNum) {
    auto it = std::find_if(gOpenFiles.begin(), gOpenFiles.end(),
                           [&](const OpenFile& open) { return open.refNum == refNum; });
    return it == gOpenFiles.end() ? nullptr : it->file.get();
}

ResourceFile* currentFile() {
    return fileOf(gCurrentFile);
}

struct Owner {
    ResourceFile* file = nullptr;
    ResourceEntry* entry = nullptr;
};

// The open file and resource a handle belongs to, if any.
Owner ownerOf(Handle handle) {
    if (!handle)
        return {};
    for (OpenFile& open : gOpenFiles) {
        if (ResourceEntry* entry = open.file->findHandle(handle))
            return {open.file.get(), entry};
    }
    return {};
}

ResFileRefNum nextRefNum() {
    do {
        // Wrapping goes to 1 because 0 means no current file; numbers still in use are passed
        // over.
        gLastRefNum = gLastRefNum == 0x7FFF ? 1 : gLastRefNum + 1;
    } while (fileOf(gLastRefNum));
    return gLastRefNum;
}

} // namespace

ResFileRefNum FSOpenResFile(const FSRef* ref, SInt8 permission) {
    if (!ref) {
        record(paramErr);
        return kResFileNotOpened;
    }
    // A fork already open keeps its one set of entries and handles: the call makes it current and
    // returns the number it has.
    for (const OpenFile& open : gOpenFiles) {
        if (FSCompareFSRefs(&open.file->ref(), ref) == noErr) {
            gCurrentFile = open.refNum;
            record(noErr);
            return open.refNum;
        }
    }
    std::unique_ptr<ResourceFile> file;
    if (OSErr status = ResourceFile::open(*ref, permission, file); status != noErr) {
        record(status);
        return kResFileNotOpened;
    }
    ResFileRefNum refNum = nextRefNum();
    gOpenFiles.push_back({refNum, std::move(file)});
    gCurrentFile = refNum;
    record(noErr);
    return refNum;
}

void UpdateResFile(ResFileRefNum refNum) {
    ResourceFile* file = fileOf(refNum);
    record(file ? file->update() : resFNotFound);
}

void CloseResFile(ResFileRefNum refNum) {
    auto it = std::find_if(gOpenFiles.begin(), gOpenFiles.end(),
                           [&](const OpenFile& open) { return open.refNum == refNum; });
    if (it == gOpenFiles.end()) {
        record(resFNotFound);
        return;
    }
    // The update must come before the erase, which destroys the file and disposes of the handles
    // it still owns. The file is closed even if the update fails; the failure is recorded for
    // ResError.
    OSErr status = it->file->update();
    gOpenFiles.erase(it);
    // Closing the current file falls back to the most recently opened one left; closing another
    // leaves the current file as it is.
    if (gCurrentFile == refNum)
        gCurrentFile = gOpenFiles.empty() ? 0 : gOpenFiles.back().refNum;
    record(status);
}

ResFileRefNum CurResFile() {
    record(noErr);
    return gCurrentFile;
}

void UseResFile(ResFileRefNum refNum) {
    if (refNum != 0 && !fileOf(refNum)) {
        record(resFNotFound);
        return;
    }
    gCurrentFile = refNum;
    record(noErr);
}

OSErr ResError() {
    return gResError;
}

Handle Get1Resource(ResType theType, ResID theID) {
    ResourceFile* file = currentFile();
    ResourceEntry* entry = file ? file->find(theType, theID) : nullptr;
    if (!entry) {
        record(resNotFound);
        return nullptr;
    }
    Handle handle = file->load(*entry);
    record(handle ? noErr : memFullErr);
    return handle;
}

ResourceCount Count1Types() {
    ResourceFile* file = currentFile();
    record(noErr);
    return file ? static_cast<ResourceCount>(file->types().size()) : 0;
}

void Get1IndType(ResType* theType, ResourceIndex index) {
    if (!theType) {
        record(paramErr);
        return;
    }
    ResourceFile* file = currentFile();
    std::vector<ResType> types = file ? file->types() : std::vector<ResType>{};
    if (index < 1 || static_cast<std::size_t>(index) > types.size()) {
        *theType = 0;
        record(resNotFound);
        return;
    }
    *theType = types[index - 1];
    record(noErr);
}

ResourceCount Count1Resources(ResType theType) {
    ResourceFile* file = currentFile();
    record(noErr);
    if (!file)
        return 0;
    // The count stops at 0x7FFF, though a parsed fork may list up to 65536 resources of one type.
    return static_cast<ResourceCount>(
        std::min<std::size_t>(file->resourcesOfType(theType).size(), 0x7FFF));
}

Handle Get1IndResource(ResType theType, ResourceIndex index) {
    ResourceFile* file = currentFile();
    std::vector<ResourceEntry*> resources =
        file ? file->resourcesOfType(theType) : std::vector<ResourceEntry*>{};
    if (index < 1 || static_cast<std::size_t>(index) > resources.size()) {
        record(resNotFound);
        return nullptr;
    }
    Handle handle = file->load(*resources[index - 1]);
    record(handle ? noErr : memFullErr);
    return handle;
}

void GetResInfo(Handle theResource, ResID* theID, ResType* theType, Str255 name) {
    Owner owner = ownerOf(theResource);
    if (!owner.entry) {
        record(resNotFound);
        return;
    }
    if (theID)
        *theID = owner.entry->id;
    if (theType)
        *theType = owner.entry->type;
    if (name) {
        // The reference keeps value_or's temporary alive to the end of the block. A resource
        // without a name gives a length byte of 0.
        const std::string& text = owner.entry->name.value_or(std::string());
        std::size_t length = std::min<std::size_t>(text.size(), 255);
        name[0] = static_cast<unsigned char>(length);
        std::memcpy(name + 1, text.data(), length);
    }
    record(noErr);
}

void AddResource(Handle theData, ResType theType, ResID theID, ConstStr255Param name) {
    ResourceFile* file = currentFile();
    // A handle may belong to one entry only, since the other calls find a resource by its handle.
    if (!file || !theData || ownerOf(theData).entry) {
        record(addResFailed);
        return;
    }
    std::optional<std::string> resourceName;
    if (name && name[0] > 0)
        resourceName.emplace(reinterpret_cast<const char*>(name + 1), name[0]);
    record(file->add(theData, theType, theID, std::move(resourceName)));
}

void RemoveResource(Handle theResource) {
    ResourceFile* file = currentFile();
    ResourceEntry* entry = file && theResource ? file->findHandle(theResource) : nullptr;
    if (!entry || !file->writable()) {
        record(rmvResFailed);
        return;
    }
    // The handle isn't disposed of; from here on it is the caller's.
    file->remove(*entry);
    record(noErr);
}

void ReleaseResource(Handle theResource) {
    Owner owner = ownerOf(theResource);
    if (!owner.entry) {
        record(resNotFound);
        return;
    }
    // A changed handle may hold the only copy of the new bytes, so it can't be let go before an
    // update has copied them.
    if (owner.entry->changed) {
        record(resAttrErr);
        return;
    }
    DisposeHandle(owner.entry->handle);
    // Clearing the handle makes the next Get1Resource load a fresh one from the entry's data
    // instead of returning the disposed one.
    owner.entry->handle = nullptr;
    record(noErr);
}

void DetachResource(Handle theResource) {
    Owner owner = ownerOf(theResource);
    if (!owner.entry) {
        record(resNotFound);
        return;
    }
    if (owner.entry->changed) {
        record(resAttrErr);
        return;
    }
    // The handle now belongs to the caller and outlives the file; the resource stays in the map
    // and gets a new handle when next asked for.
    owner.entry->handle = nullptr;
    record(noErr);
}

void ChangedResource(Handle theResource) {
    Owner owner = ownerOf(theResource);
    if (!owner.entry) {
        record(resNotFound);
        return;
    }
    if (!owner.file->writable()) {
        record(resAttrErr);
        return;
    }
    // Only a mark: the bytes are taken from the handle at the next update, so edits made until
    // then are included.
    owner.entry->changed = true;
    record(noErr);
}

void FSCreateResFile(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                     FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo, FSRef* newRef,
                     void* newSpec) {
    // A null name with length 0 passes here and is turned down with bdNamErr by
    // CreateResourceFile.
    if (!parentRef || (!name && nameLength > 0) || newSpec) {
        record(paramErr);
        return;
    }
    std::u16string_view hfsName(reinterpret_cast<const char16_t*>(name), name ? nameLength : 0);
    record(CreateResourceFile(*parentRef, hfsName, whichInfo, catalogInfo, newRef));
}
