/*
 * Checks the icon family container at byte level and the builder that fills it from images. Encode
 * and Decode are tested as a pair, then Decode is given damaged copies of a valid family, and
 * finally BuildIconFamily's output is decoded to inspect the images it chose.
 */
#include "IconFamily.h"
#include "BigEndian.h"
#include "IconFamilyBuilder.h"
#include "IconTestSupport.h"

#include <gtest/gtest.h>

TEST(IconFamily, EncodeWritesHeaderAndElements) {
    std::vector<UInt8> family = IconFamily::Encode({{'ic08', {1, 2, 3}}, {'icp4', {}}});
    // An 8-byte header, then an 8-byte element header with 3 bytes of data, then an element header
    // alone. Lengths include their own headers, so the second element starts at 8 + 11 = 19.
    ASSERT_EQ(family.size(), 8u + 11u + 8u);
    EXPECT_EQ(BigEndian::Read32(&family[0]), 'icns');
    EXPECT_EQ(BigEndian::Read32(&family[4]), family.size());
    EXPECT_EQ(BigEndian::Read32(&family[8]), 'ic08');
    EXPECT_EQ(BigEndian::Read32(&family[12]), 11u);
    EXPECT_EQ(BigEndian::Read32(&family[19]), 'icp4');
    EXPECT_EQ(BigEndian::Read32(&family[23]), 8u);
    auto decoded = IconFamily::Decode(family);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), 2u);
    EXPECT_EQ((*decoded)[0].data, (std::vector<UInt8>{1, 2, 3}));
}

TEST(IconFamily, MalformedFamiliesDecodeToNothing) {
    std::vector<UInt8> valid = IconFamily::Encode({{'ic08', {1, 2, 3}}});
    // Works on a fresh copy, so each case differs from the valid family in a single 32-bit field.
    auto patched = [&](std::size_t offset, UInt32 value) {
        std::vector<UInt8> bytes = valid;
        BigEndian::Write32(&bytes[offset], value);
        return bytes;
    };
    std::vector<UInt8> truncated(valid.begin(), valid.end() - 1);
    std::vector<std::pair<const char*, std::vector<UInt8>>> cases = {
        {"empty", {}},
        {"wrong magic", patched(0, 'icnx')},
        {"total past the data", patched(4, 1000)},
        {"total below the header", patched(4, 4)},
        {"element past the total", patched(12, 100)},
        {"element shorter than its header", patched(12, 7)},
        {"truncated", truncated},
        {"stray bytes after the last element", patched(4, static_cast<UInt32>(valid.size() + 0))},
    };
    // The valid family is 19 bytes long. One more byte and a total of 20 keep the declared length
    // correct, so the leftover byte is the sole defect.
    cases.back().second.push_back(0);
    BigEndian::Write32(&cases.back().second[4], static_cast<UInt32>(valid.size() + 1));
    for (const auto& [what, bytes] : cases)
        EXPECT_FALSE(IconFamily::Decode(bytes)) << what;
}

TEST(IconFamily, BuilderPutsEachImageOnAStandardSizeAndPrefersExactOnes) {
    std::vector<UInt8> exact16 = PNGOfColour(16, 16, Qt::red);
    std::vector<IconImage> images = {
        {22, PNGOfColour(22, 22, Qt::green)},  // 16 exists exactly: left out
        {16, exact16},                         // kept byte for byte
        {48, PNGOfColour(48, 48, Qt::blue)},   // becomes 32
        {300, PNGOfColour(300, 200, Qt::red)}, // becomes a padded 256
        {0, {1, 2, 3}},                        // not an image: ignored
    };
    std::vector<UInt8> family = BuildIconFamily(images);
    EXPECT_EQ(ElementTypes(family), (std::vector<OSType>{'icp4', 'icp5', 'ic08'}));
    auto elements = IconFamily::Decode(family);
    ASSERT_TRUE(elements);
    EXPECT_EQ((*elements)[0].data, exact16);
    for (const auto& element : *elements) {
        QImage image;
        ASSERT_TRUE(image.loadFromData(element.data.data(), static_cast<int>(element.data.size())));
        // Both sides must equal the size the type stands for, so the 300 by 200 image has to come
        // out square.
        int size = IconFamily::PixelSizeOfElementType(element.type);
        EXPECT_EQ(image.width(), size);
        EXPECT_EQ(image.height(), size);
    }
    // With no usable image the result is empty, not a family holding just a header.
    EXPECT_TRUE(BuildIconFamily({{0, {1, 2, 3}}}).empty());
}
