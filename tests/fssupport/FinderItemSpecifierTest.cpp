// How the agent names items for the Finder: an object specifier keyed by the full HFS path.
#include "fssupport/FinderComment.h"

#include "AE/AEObjects.h"
#include "CarbonCore/HFSPaths.h"
#include "CarbonCore/MacErrors.h"
#include "CoreFoundation/CFCppSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Owns a temporary folder with a unique name for one test and removes it with everything in it at
// the end.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tondra-fssupport.XXXXXX").string();
        // mkdtemp replaces the X's in the buffer it is given, which is why pattern is a modifiable
        // string, and creates the folder.
        mPath = mkdtemp(pattern.data());
    }
    ~ScratchFolder() { std::filesystem::remove_all(mPath); }
    const std::string& path() const { return mPath; }

  private:
    std::string mPath;
};

FSRef referenceTo(const std::string& path) {
    FSRef reference = {};
    EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &reference, nullptr),
              noErr)
        << path;
    return reference;
}

// Reads one fixed-size value from the specifier, coerced to the given type. If the key is missing
// the failure is recorded and the zeroed value is returned, so the caller's comparison fails too.
template <typename T> T keyValue(const AEDesc& record, AEKeyword key, DescType type) {
    T value{};
    DescType actualType;
    Size actualSize;
    EXPECT_EQ(AEGetKeyPtr(&record, key, type, &actualType, &value, sizeof value, &actualSize),
              noErr);
    return value;
}

// The key data exactly as sent: UTF-16 units in host order, nothing added or converted.
std::u16string keyText(const AEDesc& specifier) {
    AEDesc keyData = {typeNull, nullptr};
    EXPECT_EQ(AEGetKeyDesc(&specifier, keyAEKeyData, typeWildCard, &keyData), noErr);
    EXPECT_EQ(keyData.descriptorType, typeUnicodeText);
    // The descriptor's size is in bytes and a UTF-16 unit takes two, hence the division here and
    // the multiplication below.
    std::u16string text(static_cast<size_t>(AEGetDescDataSize(&keyData)) / 2, u'\0');
    AEGetDescData(&keyData, text.data(), static_cast<Size>(text.size() * 2));
    AEDisposeDesc(&keyData);
    return text;
}

// The length counts UTF-16 units, not characters: the folder emoji in the test names takes two.
// The text is not normalised, so the comparison is unit by unit.
std::u16string utf16(const std::string& utf8) {
    CFRef<CFStringRef> string(CFStringCreateWithStdString(utf8));
    std::u16string text(static_cast<size_t>(CFStringGetLength(string.get())), u'\0');
    CFStringGetCharacters(string.get(), CFRangeMake(0, static_cast<CFIndex>(text.size())),
                          reinterpret_cast<UniChar*>(text.data()));
    return text;
}

} // namespace

TEST(FinderItemSpecifierTest, NamesFilesAndFoldersByTheirHFSPath) {
    ScratchFolder scratch;
    std::string scratchHFS = *HFSPathFromPOSIXPath(scratch.path());
    struct Case {
        const char* name;
        bool folder;
        const char* hfsName; // the name as it stands in the HFS path
    };
    // A colon separates the parts of an HFS path, so a colon within a POSIX name appears there as
    // a slash.
    const Case cases[] = {
        {"plain.txt", false, "plain.txt"},
        {"Folder", true, "Folder"},
        {"a:b", false, "a/b"},
        {"x:y", true, "x/y"},
        {"\xC3\xA9t\xC3\xA9 \xE2\x98\x83 \xF0\x9F\x93\x81", false,
         "\xC3\xA9t\xC3\xA9 \xE2\x98\x83 \xF0\x9F\x93\x81"},
    };
    for (const Case& c : cases) {
        std::string path = scratch.path() + "/" + c.name;
        if (c.folder)
            std::filesystem::create_directory(path);
        else
            std::ofstream(path) << "x";
        FSRef item = referenceTo(path);
        AEDesc specifier = {typeNull, nullptr};
        ASSERT_EQ(MoreAEOCreateObjSpecifierFromFSRef(&item, &specifier), noErr) << c.name;

        EXPECT_EQ(specifier.descriptorType, typeObjectSpecifier);
        // Only files are named by their own class; a folder is asked for as a plain object.
        EXPECT_EQ(keyValue<DescType>(specifier, keyAEDesiredClass, typeType),
                  c.folder ? cObject : cFile)
            << c.name;
        EXPECT_EQ(keyValue<DescType>(specifier, keyAEKeyForm, typeEnumerated), formName);
        // Starts with a type other than null, so that finding typeNull afterwards shows that the
        // call really filled it in.
        AEDesc container = {'TEXT', nullptr};
        EXPECT_EQ(AEGetKeyDesc(&specifier, keyAEContainer, typeWildCard, &container), noErr);
        EXPECT_EQ(container.descriptorType, typeNull);
        // A folder's path ends in a colon and a file's does not: "x:y" adds ":x/y:" to the scratch
        // folder's path, while "a:b" adds ":a/b".
        std::string expected = scratchHFS + ":" + c.hfsName + (c.folder ? ":" : "");
        EXPECT_EQ(keyText(specifier), utf16(expected)) << c.name;
        AEDisposeDesc(&specifier);
    }
}

TEST(FinderItemSpecifierTest, NamesAVolumeRootWithItsVolumeName) {
    FSRef root = referenceTo("/");
    AEDesc specifier = {typeNull, nullptr};
    ASSERT_EQ(MoreAEOCreateObjSpecifierFromFSRef(&root, &specifier), noErr);
    EXPECT_EQ(keyValue<DescType>(specifier, keyAEDesiredClass, typeType), cObject);
    // The converted root is the volume's name without a colon at its end. The specifier adds one,
    // as for any other folder.
    EXPECT_EQ(keyText(specifier), utf16(*HFSPathFromPOSIXPath("/") + ":"));
    AEDisposeDesc(&specifier);
}

TEST(FinderItemSpecifierTest, RefusesAMissingOrUnknownItem) {
    AEDesc specifier = {typeNull, nullptr};
    EXPECT_EQ(MoreAEOCreateObjSpecifierFromFSRef(nullptr, &specifier), paramErr);
    FSRef zeroed = {};
    // A reference filled with zeros names no item and gets a different error from the missing
    // pointer.
    EXPECT_EQ(MoreAEOCreateObjSpecifierFromFSRef(&zeroed, &specifier), coreFoundationUnknownErr);
    // After both refusals the descriptor is still null, so there is nothing to dispose of.
    EXPECT_EQ(specifier.descriptorType, typeNull);
}
