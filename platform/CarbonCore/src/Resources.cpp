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
ResFileRefNum gLastRefNum = 0;
OSErr gResError = noErr;

void Record(OSErr status) {
    gResError = status;
}

ResourceFile* FileOf(ResFileRefNum refNum) {
    auto it = std::find_if(gOpenFiles.begin(), gOpenFiles.end(),
                           [&](const OpenFile& open) { return open.refNum == refNum; });
    return it == gOpenFiles.end() ? nullptr : it->file.get();
}

ResourceFile* CurrentFile() {
    return FileOf(gCurrentFile);
}

struct Owner {
    ResourceFile* file = nullptr;
    ResourceEntry* entry = nullptr;
};

// The open file and resource a handle belongs to, if any.
Owner OwnerOf(Handle handle) {
    if (!handle)
        return {};
    for (OpenFile& open : gOpenFiles) {
        if (ResourceEntry* entry = open.file->findHandle(handle))
            return {open.file.get(), entry};
    }
    return {};
}

ResFileRefNum NextRefNum() {
    do {
        gLastRefNum = gLastRefNum == 0x7FFF ? 1 : gLastRefNum + 1;
    } while (FileOf(gLastRefNum));
    return gLastRefNum;
}

} // namespace

ResFileRefNum FSOpenResFile(const FSRef* ref, SInt8 permission) {
    if (!ref) {
        Record(paramErr);
        return kResFileNotOpened;
    }
    for (const OpenFile& open : gOpenFiles) {
        if (FSCompareFSRefs(&open.file->ref(), ref) == noErr) {
            gCurrentFile = open.refNum;
            Record(noErr);
            return open.refNum;
        }
    }
    std::unique_ptr<ResourceFile> file;
    if (OSErr status = ResourceFile::open(*ref, permission, file); status != noErr) {
        Record(status);
        return kResFileNotOpened;
    }
    ResFileRefNum refNum = NextRefNum();
    gOpenFiles.push_back({refNum, std::move(file)});
    gCurrentFile = refNum;
    Record(noErr);
    return refNum;
}

void UpdateResFile(ResFileRefNum refNum) {
    ResourceFile* file = FileOf(refNum);
    Record(file ? file->update() : resFNotFound);
}

void CloseResFile(ResFileRefNum refNum) {
    auto it = std::find_if(gOpenFiles.begin(), gOpenFiles.end(),
                           [&](const OpenFile& open) { return open.refNum == refNum; });
    if (it == gOpenFiles.end()) {
        Record(resFNotFound);
        return;
    }
    OSErr status = it->file->update();
    gOpenFiles.erase(it);
    if (gCurrentFile == refNum)
        gCurrentFile = gOpenFiles.empty() ? 0 : gOpenFiles.back().refNum;
    Record(status);
}

ResFileRefNum CurResFile() {
    Record(noErr);
    return gCurrentFile;
}

void UseResFile(ResFileRefNum refNum) {
    if (refNum != 0 && !FileOf(refNum)) {
        Record(resFNotFound);
        return;
    }
    gCurrentFile = refNum;
    Record(noErr);
}

OSErr ResError() {
    return gResError;
}

Handle Get1Resource(ResType theType, ResID theID) {
    ResourceFile* file = CurrentFile();
    ResourceEntry* entry = file ? file->find(theType, theID) : nullptr;
    if (!entry) {
        Record(resNotFound);
        return nullptr;
    }
    Handle handle = file->load(*entry);
    Record(handle ? noErr : memFullErr);
    return handle;
}

ResourceCount Count1Types() {
    ResourceFile* file = CurrentFile();
    Record(noErr);
    return file ? static_cast<ResourceCount>(file->types().size()) : 0;
}

void Get1IndType(ResType* theType, ResourceIndex index) {
    if (!theType) {
        Record(paramErr);
        return;
    }
    ResourceFile* file = CurrentFile();
    std::vector<ResType> types = file ? file->types() : std::vector<ResType>{};
    if (index < 1 || static_cast<std::size_t>(index) > types.size()) {
        *theType = 0;
        Record(resNotFound);
        return;
    }
    *theType = types[index - 1];
    Record(noErr);
}

ResourceCount Count1Resources(ResType theType) {
    ResourceFile* file = CurrentFile();
    Record(noErr);
    if (!file)
        return 0;
    return static_cast<ResourceCount>(
        std::min<std::size_t>(file->resourcesOfType(theType).size(), 0x7FFF));
}

Handle Get1IndResource(ResType theType, ResourceIndex index) {
    ResourceFile* file = CurrentFile();
    std::vector<ResourceEntry*> resources =
        file ? file->resourcesOfType(theType) : std::vector<ResourceEntry*>{};
    if (index < 1 || static_cast<std::size_t>(index) > resources.size()) {
        Record(resNotFound);
        return nullptr;
    }
    Handle handle = file->load(*resources[index - 1]);
    Record(handle ? noErr : memFullErr);
    return handle;
}

void GetResInfo(Handle theResource, ResID* theID, ResType* theType, Str255 name) {
    Owner owner = OwnerOf(theResource);
    if (!owner.entry) {
        Record(resNotFound);
        return;
    }
    if (theID)
        *theID = owner.entry->id;
    if (theType)
        *theType = owner.entry->type;
    if (name) {
        const std::string& text = owner.entry->name.value_or(std::string());
        std::size_t length = std::min<std::size_t>(text.size(), 255);
        name[0] = static_cast<unsigned char>(length);
        std::memcpy(name + 1, text.data(), length);
    }
    Record(noErr);
}

void AddResource(Handle theData, ResType theType, ResID theID, ConstStr255Param name) {
    ResourceFile* file = CurrentFile();
    if (!file || !theData || OwnerOf(theData).entry) {
        Record(addResFailed);
        return;
    }
    std::optional<std::string> resourceName;
    if (name && name[0] > 0)
        resourceName.emplace(reinterpret_cast<const char*>(name + 1), name[0]);
    Record(file->add(theData, theType, theID, std::move(resourceName)));
}

void RemoveResource(Handle theResource) {
    ResourceFile* file = CurrentFile();
    ResourceEntry* entry = file && theResource ? file->findHandle(theResource) : nullptr;
    if (!entry || !file->writable()) {
        Record(rmvResFailed);
        return;
    }
    file->remove(*entry);
    Record(noErr);
}

void ReleaseResource(Handle theResource) {
    Owner owner = OwnerOf(theResource);
    if (!owner.entry) {
        Record(resNotFound);
        return;
    }
    if (owner.entry->changed) {
        Record(resAttrErr);
        return;
    }
    DisposeHandle(owner.entry->handle);
    owner.entry->handle = nullptr;
    Record(noErr);
}

void DetachResource(Handle theResource) {
    Owner owner = OwnerOf(theResource);
    if (!owner.entry) {
        Record(resNotFound);
        return;
    }
    if (owner.entry->changed) {
        Record(resAttrErr);
        return;
    }
    owner.entry->handle = nullptr;
    Record(noErr);
}

void ChangedResource(Handle theResource) {
    Owner owner = OwnerOf(theResource);
    if (!owner.entry) {
        Record(resNotFound);
        return;
    }
    if (!owner.file->writable()) {
        Record(resAttrErr);
        return;
    }
    owner.entry->changed = true;
    Record(noErr);
}

void FSCreateResFile(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                     FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo, FSRef* newRef,
                     void* newSpec) {
    if (!parentRef || (!name && nameLength > 0) || newSpec) {
        Record(paramErr);
        return;
    }
    std::u16string_view hfsName(reinterpret_cast<const char16_t*>(name), name ? nameLength : 0);
    Record(CreateResourceFile(*parentRef, hfsName, whichInfo, catalogInfo, newRef));
}
