/*
 * Gives each clipboard test its own pasteboard storage by pointing XDG_RUNTIME_DIR at a scratch
 * folder from SetUp to TearDown. Tests turn file names into real paths, pack these into a
 * descriptor list and hand that to the code under test. ClipboardItems then reads the pasteboard
 * back through the raw calls, without clearing it, and ResolvedPaths turns stored alias bytes into
 * paths to compare.
 */
#include "ClipboardTestSupport.h"
#include "AliasTarget.h"
#include "CarbonCore/Files.h"
#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"
#include "CoreFoundation/CFCppSupport.h"
#include "HIServices/Pasteboard.h"
#include "TondraClipboard.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

void ClipboardTest::SetUp() {
    // The value is copied into a string, because the setenv below may invalidate the pointer from
    // getenv.
    if (const char* saved = std::getenv("XDG_RUNTIME_DIR"))
        mSavedRuntimeDir = saved;
    // A runtime folder is meant to be accessible to its owner alone.
    chmod(mRuntime.root().c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", mRuntime.root().c_str(), 1);
}

void ClipboardTest::TearDown() {
    // A variable that was unset before is unset again, which is not the same as leaving it empty.
    if (mSavedRuntimeDir)
        setenv("XDG_RUNTIME_DIR", mSavedRuntimeDir->c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

std::string ClipboardTest::file(const std::string& name) {
    std::string path = mFiles.path(name);
    // An existing file is reused, so repeated calls with one name return the same path. The file's
    // content is its name.
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        mFiles.makeFile(name, name);
    char resolved[PATH_MAX];
    // Symbolic links are resolved so that the result can equal a path resolved from an alias.
    return realpath(path.c_str(), resolved) ? resolved : path;
}

AEDescList MakeContext(const std::vector<std::string>& entries) {
    AEDescList list;
    AEInitializeDesc(&list);
    EXPECT_EQ(AECreateList(nullptr, 0, false, &list), noErr);
    for (const std::string& entry : entries) {
        if (entry == kTextItem) {
            // Index 0 appends to the list. The four bytes spell a path, but the type is text.
            EXPECT_EQ(AEPutPtr(&list, 0, typeChar, "/etc", 4), noErr);
            continue;
        }
        FSRef ref;
        if (entry == kGarbageFileRef) {
            // The pattern varies from byte to byte: 0xA5, 0xA4, 0xA7 and so on.
            for (std::size_t i = 0; i < sizeof ref.hidden; ++i)
                ref.hidden[i] = static_cast<UInt8>(0xA5 ^ i);
        } else {
            EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(entry.c_str()), &ref, nullptr),
                      noErr)
                << entry;
        }
        EXPECT_EQ(AEPutPtr(&list, 0, typeFSRef, &ref, sizeof ref), noErr);
    }
    // The caller owns the list and must dispose of it.
    return list;
}

std::vector<ClipboardItem> ClipboardItems() {
    std::vector<ClipboardItem> items;
    PasteboardRef pasteboard = nullptr;
    EXPECT_EQ(PasteboardCreate(kTondraPasteboardName, &pasteboard), noErr);
    ItemCount count = 0;
    EXPECT_EQ(PasteboardGetItemCount(pasteboard, &count), noErr);
    // Pasteboard items are counted from 1, arrays from 0.
    for (CFIndex index = 1; index <= static_cast<CFIndex>(count); ++index) {
        PasteboardItemID id = nullptr;
        CFArrayRef flavors = nullptr;
        EXPECT_EQ(PasteboardGetItemIdentifier(pasteboard, index, &id), noErr);
        EXPECT_EQ(PasteboardCopyItemFlavors(pasteboard, id, &flavors), noErr);
        ClipboardItem item{reinterpret_cast<std::uintptr_t>(id), {}, {}};
        for (CFIndex f = 0; f < CFArrayGetCount(flavors); ++f) {
            auto flavor = static_cast<CFStringRef>(CFArrayGetValueAtIndex(flavors, f));
            item.flavors.push_back(CFStringCopyStdString(flavor));
            // A start value that is not the expected one shows up a call that leaves the flags
            // untouched.
            PasteboardFlavorFlags flags = 99;
            EXPECT_EQ(PasteboardGetItemFlavorFlags(pasteboard, id, flavor, &flags), noErr);
            EXPECT_EQ(flags, kPasteboardFlavorNoFlags);
        }
        CFDataRef data = nullptr;
        EXPECT_EQ(PasteboardCopyItemFlavorData(
                      pasteboard, id, static_cast<CFStringRef>(CFArrayGetValueAtIndex(flavors, 0)),
                      &data),
                  noErr);
        item.firstFlavorData.assign(CFDataGetBytePtr(data),
                                    CFDataGetBytePtr(data) + CFDataGetLength(data));
        CFRelease(data);
        CFRelease(flavors);
        items.push_back(std::move(item));
    }
    CFRelease(pasteboard);
    return items;
}

std::vector<std::string> ResolvedPaths(const std::vector<std::vector<UInt8>>& files) {
    std::vector<std::string> paths;
    for (const std::vector<UInt8>& data : files)
        paths.push_back(ResolvedAliasPath(data));
    return paths;
}
