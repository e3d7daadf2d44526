/*
 * Checks handles and pointers of the memory calls, and the table that turns errno values into File
 * Manager statuses. Calls that return no status leave one for MemError, so the tests read it
 * straight after the call it belongs to.
 */
#include "CarbonCore/MacMemory.h"
#include "CarbonCore/ErrnoStatus.h"
#include "CarbonCore/MacErrors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

TEST(MacMemory, HandleKeepsItsBytesAcrossResizes) {
    const char text[] = "alias";
    Handle h = nullptr;
    ASSERT_EQ(PtrToHand(text, &h, 5), noErr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetHandleSize(h), 5);
    EXPECT_EQ(std::memcmp(*h, text, 5), 0);

    SetHandleSize(h, 2);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(GetHandleSize(h), 2);
    // Growing may move the block, so *h is read again afterwards; only the 2 bytes that survived
    // the shrink are compared.
    SetHandleSize(h, 64);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(std::memcmp(*h, "al", 2), 0);
    DisposeHandle(h);
}

TEST(MacMemory, EmptyHandleIsNotNull) {
    Handle h = nullptr;
    ASSERT_EQ(PtrToHand(nullptr, &h, 0), noErr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetHandleSize(h), 0);
    DisposeHandle(h);
}

TEST(MacMemory, LockedHandleRefusesToGrow) {
    Handle h = NewHandleClear(4);
    HLock(h);
    // A locked block must stay where it is, so growth is refused and the size remains 4 until
    // HUnlock.
    SetHandleSize(h, 4096);
    EXPECT_EQ(MemError(), memLockedErr);
    EXPECT_EQ(GetHandleSize(h), 4);
    HUnlock(h);
    SetHandleSize(h, 4096);
    EXPECT_EQ(MemError(), noErr);
    DisposeHandle(h);
}

TEST(MacMemory, NullHandleReportsAStatus) {
    EXPECT_EQ(GetHandleSize(nullptr), 0);
    // The size 0 alone could also mean an empty handle; the status tells the two apart.
    EXPECT_EQ(MemError(), nilHandleErr);
    EXPECT_EQ(NewHandle(-1), nullptr);
    EXPECT_EQ(MemError(), paramErr);
}

TEST(MacMemory, PointersHoldTheirBytesUntilDisposed) {
    Ptr block = NewPtr(16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(MemError(), noErr);
    std::memset(block, 0xAB, 16);
    // Where char is signed, 0xAB would read back as -85 without the cast.
    EXPECT_EQ(static_cast<unsigned char>(block[15]), 0xAB);
    DisposePtr(block);
    EXPECT_EQ(MemError(), noErr);
}

// Every framework reports a failed system call through this one table.
TEST(ErrnoStatus, SystemErrorsBecomeFileManagerStatuses) {
    const struct {
        int error;
        OSErr status;
    } cases[] = {
        {0, noErr},          {ENOENT, fnfErr},   {ENOTDIR, fnfErr},        {ELOOP, fnfErr},
        {EACCES, permErr},   {EPERM, permErr},   {ENAMETOOLONG, bdNamErr}, {EROFS, wPrErr},
        {ENOSPC, dskFulErr}, {EEXIST, dupFNErr}, {EBUSY, fBsyErr},         {ENOMEM, memFullErr},
        {EINVAL, paramErr},  {EIO, ioErr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(StatusFromErrno(c.error), c.status);
    }
}
