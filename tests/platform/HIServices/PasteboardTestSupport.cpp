/*
 * Gives pasteboard tests a runtime folder of their own and moves whole pasteboards between the
 * Pasteboard Manager and plain vectors that can be compared with ==. SetUp redirects
 * XDG_RUNTIME_DIR before a test opens a pasteboard, and TearDown puts the earlier value back. Fill
 * writes through Put, while ReadAll walks items and then flavors to rebuild the same structures,
 * so a test can compare what it put with what it reads.
 */
#include "PasteboardTestSupport.h"
#include "CarbonCore/MacErrors.h"

#include <cstdlib>
#include <sys/stat.h>

void PasteboardTest::SetUp() {
    // The value is copied into a string because the setenv below may invalidate the pointer from
    // getenv. An empty optional records that the variable was unset, so TearDown removes it
    // instead of setting it to an empty string.
    if (const char* saved = std::getenv("XDG_RUNTIME_DIR"))
        mSavedRuntimeDir = saved;
    chmod(mScratch.root().c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", mScratch.root().c_str(), 1);
}

void PasteboardTest::TearDown() {
    if (mSavedRuntimeDir)
        setenv("XDG_RUNTIME_DIR", mSavedRuntimeDir->c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

std::string PasteboardTest::storeFolder() const {
    return mScratch.path("tondra-pasteboards");
}

std::string PasteboardTest::storeFile(const std::string& name) const {
    return storeFolder() + "/pb-" + name;
}

void PasteboardTest::makeStoreFolder() const {
    mkdir(storeFolder().c_str(), 0700);
}

CFRef<PasteboardRef> OpenPasteboard(const std::string& name) {
    CFRef<CFStringRef> cfName(CFStringCreateWithStdString(name));
    PasteboardRef pasteboard = nullptr;
    // A failure marks the test as failed but does not stop it, so the caller still receives a
    // reference holder.
    EXPECT_EQ(PasteboardCreate(cfName.get(), &pasteboard), noErr) << name;
    return CFRef<PasteboardRef>(pasteboard);
}

OSStatus Put(PasteboardRef pasteboard, std::uintptr_t item, const std::string& type,
             const std::vector<UInt8>& data, PasteboardFlavorFlags flags) {
    CFRef<CFStringRef> cfType(CFStringCreateWithStdString(type));
    CFRef<CFDataRef> cfData(CFDataCreate(nullptr, data.data(), static_cast<CFIndex>(data.size())));
    return PasteboardPutItemFlavor(pasteboard, reinterpret_cast<PasteboardItemID>(item),
                                   cfType.get(), cfData.get(), flags);
}

void Fill(PasteboardRef pasteboard, const std::vector<ItemContents>& items) {
    // ASSERT_EQ returns from Fill alone: after a failure the calling test goes on, already marked
    // as failed.
    ASSERT_EQ(PasteboardClear(pasteboard), noErr);
    for (const ItemContents& item : items) {
        for (const FlavorContents& flavor : item.flavors)
            ASSERT_EQ(Put(pasteboard, item.id, flavor.type, flavor.data, flavor.flags), noErr);
    }
    PasteboardSynchronize(pasteboard);
}

OSStatus ReadAll(PasteboardRef pasteboard, std::vector<ItemContents>& items) {
    // Items read before a failure stay in the vector, but the item being read at that moment is
    // dropped.
    items.clear();
    ItemCount count = 0;
    if (OSStatus status = PasteboardGetItemCount(pasteboard, &count))
        return status;
    // Item indexes start at 1, so a count of 2 reads indexes 1 and 2.
    for (CFIndex index = 1; index <= static_cast<CFIndex>(count); ++index) {
        PasteboardItemID id = nullptr;
        if (OSStatus status = PasteboardGetItemIdentifier(pasteboard, index, &id))
            return status;
        CFArrayRef types = nullptr;
        if (OSStatus status = PasteboardCopyItemFlavors(pasteboard, id, &types))
            return status;
        // The holder releases the array on the early returns inside the flavor loop too; the type
        // strings are borrowed from it.
        CFRef<CFArrayRef> ownedTypes(types);
        ItemContents item{reinterpret_cast<std::uintptr_t>(id), {}};
        for (CFIndex t = 0; t < CFArrayGetCount(types); ++t) {
            auto type = static_cast<CFStringRef>(CFArrayGetValueAtIndex(types, t));
            FlavorContents flavor{CFStringCopyStdString(type), 0, {}};
            if (OSStatus status = PasteboardGetItemFlavorFlags(pasteboard, id, type, &flavor.flags))
                return status;
            CFDataRef data = nullptr;
            if (OSStatus status = PasteboardCopyItemFlavorData(pasteboard, id, type, &data))
                return status;
            const UInt8* bytes = CFDataGetBytePtr(data);
            // The bytes are copied out before the release, after which the pointer is no longer
            // valid.
            flavor.data.assign(bytes, bytes + CFDataGetLength(data));
            CFRelease(data);
            item.flavors.push_back(std::move(flavor));
        }
        items.push_back(std::move(item));
    }
    return noErr;
}

std::vector<ItemContents> ReadAll(PasteboardRef pasteboard) {
    std::vector<ItemContents> items;
    EXPECT_EQ(ReadAll(pasteboard, items), noErr);
    return items;
}
