/*
 * Checks that file descriptors of different kinds can be read from a list as an FSRef. The fixture
 * makes a real temporary file and stores it three times: item 1 as an alias, item 2 as a file URL,
 * item 3 as an FSRef. The tests read the items through one helper, before and after the file is
 * deleted, and a test without the fixture feeds in malformed data.
 */
#include "AE/AEDataModel.h"
#include "CarbonCore/Aliases.h"
#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// A Finder context as it may come: an alias, a file URL and a plain file reference of one
// file, each read back as a file reference.
class AEFileCoercionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A writable array, because mkstemp replaces the X characters in place. The file must
        // exist before the next steps, since an FSRef can only be made for an existing item.
        char pattern[] = "/tmp/ae-file-coercion-XXXXXX";
        int fd = mkstemp(pattern);
        ASSERT_GE(fd, 0);
        close(fd);
        path = pattern;
        ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &file, nullptr),
                  noErr);
        ASSERT_EQ(FSNewAlias(nullptr, &file, &alias), noErr);
        ASSERT_EQ(AECreateList(nullptr, 0, false, &list), noErr);
        // The put below receives a pointer into the alias's relocatable block, so the handle is
        // locked to keep that block from moving during the call.
        HLock(reinterpret_cast<Handle>(alias));
        ASSERT_EQ(AEPutPtr(&list, 0, typeAlias, *alias, GetAliasSize(alias)), noErr);
        std::string url = "file://" + path;
        ASSERT_EQ(AEPutPtr(&list, 0, typeFileURL, url.data(), static_cast<Size>(url.size())),
                  noErr);
        ASSERT_EQ(AEPutPtr(&list, 0, typeFSRef, &file, sizeof file), noErr);
    }
    void TearDown() override {
        AEDisposeDesc(&list);
        DisposeHandle(reinterpret_cast<Handle>(alias));
        std::remove(path.c_str());
    }

    // Clears the output first, so a failed read can't leave an earlier reference behind. Type and
    // size are checked only on success; the status goes to the caller, which may expect a failure.
    OSErr itemAsFSRef(long index, FSRef& ref) {
        ref = FSRef{};
        DescType type = 0;
        Size size = 0;
        OSErr status =
            AEGetNthPtr(&list, index, typeFSRef, nullptr, &type, &ref, sizeof ref, &size);
        if (!status) {
            EXPECT_EQ(type, typeFSRef);
            EXPECT_EQ(size, static_cast<Size>(sizeof ref));
        }
        return status;
    }

    std::string path;
    FSRef file{};
    // This and the null list below give TearDown defined values when an assertion stops SetUp
    // early.
    AliasHandle alias = nullptr;
    AEDescList list{typeNull, nullptr};
};

TEST_F(AEFileCoercionTest, EveryFileDescriptorReadsAsTheSameReference) {
    for (long index = 1; index <= 3; ++index) {
        SCOPED_TRACE(index);
        FSRef ref;
        ASSERT_EQ(itemAsFSRef(index, ref), noErr);
        // Compares the files referred to, not the bytes of the two structures.
        EXPECT_EQ(FSCompareFSRefs(&ref, &file), noErr);
    }
}

TEST_F(AEFileCoercionTest, VanishedItemIsNotFound) {
    // The alias and the URL are resolved when they are read, so deleting the file after the list
    // was built makes both fail. TearDown removes the path again and ignores the result.
    std::remove(path.c_str());
    FSRef ref;
    EXPECT_EQ(itemAsFSRef(1, ref), fnfErr);
    EXPECT_EQ(itemAsFSRef(2, ref), fnfErr);
}

// Most checks ask only for some failure, since the exact code isn't part of what is tested. An
// empty alias must fail like a garbled one, and both leave a null descriptor.
TEST(AEFileCoercion, DamagedInputGivesAStatus) {
    AEDesc result;
    EXPECT_NE(AECoercePtr(typeAlias, "garbage", 7, typeFSRef, &result), noErr);
    EXPECT_EQ(result.descriptorType, typeNull);
    EXPECT_NE(AECoercePtr(typeFileURL, "not a url", 9, typeFSRef, &result), noErr);
    EXPECT_NE(AECoercePtr(typeAlias, "", 0, typeFSRef, &result), noErr);
    EXPECT_EQ(result.descriptorType, typeNull);
}

} // namespace
