/*
 * Turns a nested Apple event into a flat byte buffer and back, and checks that damaged buffers are
 * refused. The fixture builds one event holding object specifiers, a list and a null value; the
 * tests flatten it and then compare, alter or randomly corrupt the bytes. Known kinds of damage
 * have an expected status, while the random ones only have to get through unflattening and reading
 * without a crash.
 */
#include "AE/AEBuild.h"
#include "AE/AEDataModel.h"
#include "AE/AppleEvents.h"
#include "AE/ProcessSerialNumber.h"
#include "CarbonCore/MacErrors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Sizes the buffer from AESizeOfFlattenedDesc and then requires the flattener to report exactly
// that many bytes, so every use also checks that the two calls agree.
std::vector<char> flatten(const AEDesc& desc) {
    std::vector<char> buffer(static_cast<size_t>(AESizeOfFlattenedDesc(&desc)));
    Size actual = 0;
    EXPECT_EQ(AEFlattenDesc(&desc, buffer.data(), static_cast<Size>(buffer.size()), &actual),
              noErr);
    EXPECT_EQ(actual, static_cast<Size>(buffer.size()));
    return buffer;
}

std::string dataOf(const AEDesc& desc) {
    std::string bytes(static_cast<size_t>(AEGetDescDataSize(&desc)), '\0');
    AEGetDescData(&desc, bytes.data(), static_cast<Size>(bytes.size()));
    return bytes;
}

class AEFlattenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ProcessSerialNumber psn{0, 77};
        AEBuildError error;
        // 12 is the return ID, which the round trip reads back, and 34 the transaction ID. The
        // direct object is a property of a named file, whose own container is null. The data list
        // has three items: a number, a text, and a record that holds a null value.
        ASSERT_EQ(AEBuildAppleEvent(kAECoreSuite, kAESetData, typeProcessSerialNumber, &psn,
                                    sizeof psn, 12, 34, &event, &error,
                                    "'----':obj {form:prop,want:type(prop),seld:type(comt),"
                                    "from:obj {form:name,want:type(file),seld:utxt(\"a:b\"),"
                                    "from:()}},data:[1,\"two\",{x:'null'()}]"),
                  noErr);
    }
    void TearDown() override { AEDisposeDesc(&event); }

    AppleEvent event{typeNull, nullptr};
};

TEST_F(AEFlattenTest, RoundTripKeepsEverything) {
    std::vector<char> flat = flatten(event);
    AppleEvent copy;
    ASSERT_EQ(AEUnflattenDesc(flat.data(), static_cast<Size>(flat.size()), &copy), noErr);
    EXPECT_EQ(copy.descriptorType, typeAppleEvent);
    // Comparing the raw data covers the whole nested content at once; the reads below show that
    // the copy also works as an event.
    EXPECT_EQ(dataOf(copy), dataOf(event));
    SInt16 returnID = 0;
    ASSERT_EQ(AEGetAttributePtr(&copy, keyReturnIDAttr, typeSInt16, nullptr, &returnID, 2, nullptr),
              noErr);
    EXPECT_EQ(returnID, 12);
    AEDesc data;
    ASSERT_EQ(AEGetParamDesc(&copy, keyAEData, typeAEList, &data), noErr);
    long count = 0;
    ASSERT_EQ(AECountItems(&data, &count), noErr);
    EXPECT_EQ(count, 3);
    AEDisposeDesc(&data);
    AEDisposeDesc(&copy);

    // A null descriptor has no data handle, and it must come back without one rather than with an
    // empty one.
    AEDesc null{typeNull, nullptr};
    flat = flatten(null);
    ASSERT_EQ(AEUnflattenDesc(flat.data(), static_cast<Size>(flat.size()), &copy), noErr);
    EXPECT_EQ(copy.descriptorType, typeNull);
    EXPECT_EQ(copy.dataHandle, nullptr);
}

TEST_F(AEFlattenTest, SmallBufferIsRefusedWithTheNeededSize) {
    char buffer[8];
    Size actual = 0;
    EXPECT_EQ(AEFlattenDesc(&event, buffer, sizeof buffer, &actual), errAEBufferTooSmall);
    // Even when refused, the call reports the full size, so a caller can allocate that much and
    // try again.
    EXPECT_EQ(actual, AESizeOfFlattenedDesc(&event));
}

// Writes the highest byte first on any machine, as the flat format stores its words: 9 becomes 00
// 00 00 09. The caller must leave four bytes of room from the offset.
void writeWord(std::vector<char>& bytes, size_t offset, UInt32 value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>(value >> (24 - 8 * i));
}

// The offsets used here follow the flat layout: magic at 0, version at 4, descriptor type at 8,
// data length at 12, data from 16. Each entry alters one valid buffer, or a small handmade one, in
// a single respect.
TEST_F(AEFlattenTest, DamagedInputGivesAStatus) {
    const std::vector<char> good = flatten(event);
    struct Damage {
        const char* what;
        std::vector<char> bytes;
        OSStatus status;
    };
    std::vector<Damage> table;
    table.push_back({"empty", {}, errAECorruptData});
    // Twelve bytes end just before the length word, so the header itself is incomplete.
    table.push_back(
        {"header only", std::vector<char>(good.begin(), good.begin() + 12), errAECorruptData});
    auto badMagic = good;
    badMagic[0] = 'X';
    table.push_back({"bad magic", badMagic, errAECorruptData});
    auto newer = good;
    writeWord(newer, 4, 2);
    table.push_back({"newer version", newer, errAENewerVersion});
    auto longer = good;
    // Claims as many data bytes as the whole buffer has, though 16 of them are the header.
    writeWord(longer, 12, static_cast<UInt32>(good.size()));
    table.push_back({"length past the end", longer, errAECorruptData});
    auto truncated = good;
    truncated.pop_back();
    table.push_back({"truncated", truncated, errAECorruptData});
    // The length must match exactly: one extra byte is refused just like one missing byte.
    auto trailing = good;
    trailing.push_back(0);
    table.push_back({"trailing byte", trailing, errAECorruptData});
    auto countLies = good;
    writeWord(countLies, 16 + 4, 1000); // the event's attribute count
    table.push_back({"attribute count too large", countLies, errAECorruptData});
    auto nestedLies = good;
    // Find the nested list of 'data' and claim it holds more items than it does.
    const char listMagic[] = {'\xAE', 'L', 'S', '\x01'};
    // The search skips the header. The word after the magic is the item count, which is 3 in the
    // good buffer and becomes 9.
    auto at = std::search(nestedLies.begin() + 16, nestedLies.end(), listMagic, listMagic + 4);
    // Without a match the write below would run past the end of the buffer.
    ASSERT_NE(at, nestedLies.end());
    writeWord(nestedLies, static_cast<size_t>(at - nestedLies.begin()) + 4, 9);
    table.push_back({"nested list count", nestedLies, errAECorruptData});
    // A handmade header with version 1 and a length of 1, followed by one byte. The framing is
    // consistent, so the refusal comes from a null type that has data.
    auto nullWithData = std::vector<char>(16, 0);
    writeWord(nullWithData, 0, 'AEfl');
    writeWord(nullWithData, 4, 1);
    writeWord(nullWithData, 8, typeNull);
    writeWord(nullWithData, 12, 1);
    nullWithData.push_back('x');
    table.push_back({"null with data", nullWithData, errAECorruptData});
    // Keeps the same single data byte but labels it a list, which needs more framing than that.
    auto listOfText = nullWithData;
    writeWord(listOfText, 8, typeAEList);
    table.push_back({"list that is no list", listOfText, errAECorruptData});

    for (const Damage& damage : table) {
        SCOPED_TRACE(damage.what);
        AEDesc result{'junk', nullptr};
        EXPECT_EQ(
            AEUnflattenDesc(damage.bytes.data(), static_cast<Size>(damage.bytes.size()), &result),
            damage.status);
        EXPECT_EQ(result.descriptorType, typeNull);
    }
    AEDesc result;
    // A null pointer with a nonzero length is a caller's mistake and gives paramErr, unlike the
    // empty buffer in the table, which counts as corrupt.
    EXPECT_EQ(AEUnflattenDesc(nullptr, 4, &result), paramErr);
}

// Whatever bytes arrive, unflattening and then reading everything gives statuses only.
TEST_F(AEFlattenTest, RandomDamageNeverCrashesReaders) {
    const std::vector<char> good = flatten(event);
    // A fixed seed makes each run produce the same damage, so a failing round can be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 2000; ++round) {
        auto bytes = good;
        // Overwrites one to four bytes depending on the round. Every fifth round also cuts the
        // buffer to a random shorter length, possibly zero.
        int flips = 1 + round % 4;
        for (int i = 0; i < flips; ++i)
            bytes[random() % bytes.size()] = static_cast<char>(random());
        if (round % 5 == 0)
            bytes.resize(random() % bytes.size());
        AEDesc result;
        if (AEUnflattenDesc(bytes.data(), static_cast<Size>(bytes.size()), &result) != noErr)
            continue;
        long count = 0;
        // The damage may have changed the type, so a result that unflattened need not be
        // countable. Statuses from the readers are used to steer the walk, not checked.
        if (AECountItems(&result, &count) == noErr) {
            for (long i = 1; i <= count; ++i) {
                AEDesc item;
                if (AEGetNthDesc(&result, i, typeWildCard, nullptr, &item) == noErr) {
                    long inner = 0;
                    AECountItems(&item, &inner);
                    AEDisposeDesc(&item);
                }
            }
        }
        char buffer[16];
        AEGetAttributePtr(&result, keyAddressAttr, typeWildCard, nullptr, buffer, sizeof buffer,
                          nullptr);
        AEDisposeDesc(&result);
    }
}

} // namespace
