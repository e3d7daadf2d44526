// Data objects to and from Memory Manager handles.
#include "fssupport/NSData_Handle.h"
#include "fssupport/NSMutableData_Handle.h"

#include "CarbonCore/MacMemory.h"

#include <gtest/gtest.h>

namespace {

// PtrToHand copies the bytes into a new handle, which the caller must dispose. A failed copy is
// recorded without stopping the test.
Handle handleOf(const QByteArray& bytes) {
    Handle handle = nullptr;
    EXPECT_EQ(PtrToHand(bytes.constData(), &handle, bytes.size()), noErr);
    return handle;
}

// The length comes from the handle, not from a terminator, so embedded zeros are kept. The handle
// is dereferenced and so must not be null.
QByteArray bytesOf(Handle handle) {
    return QByteArray(*handle, GetHandleSize(handle));
}

} // namespace

TEST(NSData_Handle, DataAndHandlesCarryTheSameBytesBothWays) {
    // The length is spelled out because of the embedded zeros: 5 + 1 + 6 + 2 = 14 bytes. Without
    // it the array would end after "alias".
    const QByteArray bytes("alias\0record\xff\x00", 14);
    Handle handle = NSData_Handle::asHandle(bytes);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(bytesOf(handle), bytes);

    EXPECT_EQ(NSData_Handle::dataWithHandle(handle), bytes);
    EXPECT_EQ(NSData_Handle::initWithHandle(handle), bytes);
    EXPECT_EQ(bytesOf(handle), bytes) << "the caller's handle is only read";
    DisposeHandle(handle);
}

TEST(NSData_Handle, EmptyDataIsAnEmptyHandleAndANullHandleIsNoData) {
    Handle empty = NSData_Handle::asHandle(QByteArray());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GetHandleSize(empty), 0);
    // An empty optional would not equal an empty array, so this also proves that a zero-size
    // handle counts as data.
    EXPECT_EQ(NSData_Handle::dataWithHandle(empty), QByteArray());
    DisposeHandle(empty);

    EXPECT_EQ(NSData_Handle::dataWithHandle(nullptr), std::nullopt);
    EXPECT_EQ(NSData_Handle::initWithHandle(nullptr), std::nullopt);
}

TEST(NSMutableData_Handle, DataBecomesExactlyTheHandlesBytes) {
    // Shrinking from 64 bytes to 3 would show a leftover tail, and growing from 3 to 300 would
    // show a missing resize.
    struct {
        const char* what;
        QByteArray before;
        QByteArray handleBytes;
    } cases[] = {
        {"shortened", QByteArray(64, 'x'), QByteArray("abc")},
        {"lengthened", QByteArray("abc"), QByteArray(300, '\x7f')},
        {"same length", QByteArray("abc"), QByteArray("xyz")},
        {"emptied", QByteArray("abc"), QByteArray()},
        {"filled from empty", QByteArray(), QByteArray("\0\1\2", 3)},
    };
    for (const auto& c : cases) {
        Handle handle = handleOf(c.handleBytes);
        QByteArray data = c.before;
        NSMutableData_Handle::setDataFromHandle(data, handle);
        EXPECT_EQ(data, c.handleBytes) << c.what;
        DisposeHandle(handle);
    }
}

TEST(NSMutableData_Handle, NullHandleChangesNothing) {
    QByteArray data("unchanged");
    NSMutableData_Handle::setDataFromHandle(data, nullptr);
    EXPECT_EQ(data, QByteArray("unchanged"));
}
