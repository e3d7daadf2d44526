/*
 * Checks the CoreFoundation containers, numbers, data and UUIDs through their C interface, above
 * all who owns a value and when two values are equal. Objects from Create calls are either wrapped
 * in CFRef or released by hand. The ownership test uses plain references because it reads retain
 * counts, which a further owner would change.
 */
#include "CoreFoundation/CFArray.h"
#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFData.h"
#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFNumber.h"
#include "CoreFoundation/CFUUID.h"

#include <gtest/gtest.h>

TEST(CFCollections, ArraysAndDictionariesOwnWhatTheyHold) {
    CFStringRef value = CFStringCreateWithStdString("held");
    CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    CFArrayAppendValue(array, value);
    CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(
        nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    CFDictionarySetValue(dictionary, CFSTR("key"), value);
    // One reference belongs to the creator, one to the array and one to the dictionary.
    EXPECT_EQ(CFGetRetainCount(value), 3);

    CFArrayRemoveValueAtIndex(array, 0);
    CFDictionaryRemoveValue(dictionary, CFSTR("key"));
    // Each removal gave up its container's reference, so only the creator's is left.
    EXPECT_EQ(CFGetRetainCount(value), 1);

    CFArrayAppendValue(array, value);
    CFDictionarySetValue(dictionary, CFSTR("key"), value);
    // This time the containers still hold the value, so destroying them has to release it.
    CFRelease(array);
    CFRelease(dictionary);
    EXPECT_EQ(CFGetRetainCount(value), 1);
    CFRelease(value);
}

TEST(CFCollections, DictionaryFindsKeysByEquality) {
    CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(
        nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    int one = 1;
    CFRef<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberIntType, &one));
    CFDictionarySetValue(dictionary, CFSTR("ShowSubmenu"), number.get());
    CFRef<CFStringRef> sameText(CFStringCreateWithStdString("ShowSubmenu"));
    // sameText is a separate string with the same characters, so comparing pointers alone could
    // miss the key. The next lookup shows that case matters.
    EXPECT_EQ(CFDictionaryGetValue(dictionary, sameText.get()), number.get());
    EXPECT_EQ(CFDictionaryGetValue(dictionary, CFSTR("showsubmenu")), nullptr);
    CFRef<CFDictionaryRef> copy(CFDictionaryCreateCopy(nullptr, dictionary));
    EXPECT_TRUE(CFEqual(copy.get(), dictionary));
    CFRelease(dictionary);
}

TEST(CFCollections, NumbersReportLossyConversions) {
    // 1 << 40 needs 41 bits and cannot fit in a 32-bit int, so reading it as one must report
    // failure.
    long long big = 1LL << 40;
    CFRef<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberLongLongType, &big));
    int narrow = 0;
    EXPECT_FALSE(CFNumberGetValue(number.get(), kCFNumberIntType, &narrow));
    double real = 2.5;
    CFRef<CFNumberRef> fraction(CFNumberCreate(nullptr, kCFNumberDoubleType, &real));
    // False means that the value was changed, not that nothing was written: 2.5 arrives as 2.
    EXPECT_FALSE(CFNumberGetValue(fraction.get(), kCFNumberIntType, &narrow));
    EXPECT_EQ(narrow, 2);
    SInt64 negative = -3;
    CFRef<CFNumberRef> minus(CFNumberCreate(nullptr, kCFNumberSInt64Type, &negative));
    // The value decides, not the stored width: -3 is held in 64 bits but fits an int, so the call
    // succeeds.
    EXPECT_TRUE(CFNumberGetValue(minus.get(), kCFNumberIntType, &narrow));
    EXPECT_EQ(narrow, -3);
}

TEST(CFCollections, DataKeepsBytesExactly) {
    const UInt8 bytes[] = {0, 1, 2, 0xFF};
    CFRef<CFDataRef> data(CFDataCreate(nullptr, bytes, sizeof bytes));
    EXPECT_EQ(CFDataGetLength(data.get()), 4);
    // A capacity of 0 sets no limit, so the copy can grow past its first four bytes.
    CFMutableDataRef grown = CFDataCreateMutableCopy(nullptr, 0, data.get());
    // Appending 0 and 1 after the original four bytes puts the 1 at index 5.
    CFDataAppendBytes(grown, bytes, 2);
    EXPECT_EQ(CFDataGetLength(grown), 6);
    EXPECT_EQ(CFDataGetBytePtr(grown)[5], 1);
    EXPECT_FALSE(CFEqual(grown, data.get()));
    // Cutting off the two added bytes restores equality, even though one object is mutable and the
    // other is not.
    CFDataSetLength(grown, 4);
    EXPECT_TRUE(CFEqual(grown, data.get()));
    CFRelease(grown);
}

TEST(CFUUID, ConstantsAreIdenticalAndParseBack) {
    CFUUIDRef type =
        CFUUIDGetConstantUUIDWithBytes(nullptr, 0x2F, 0x65, 0x22, 0xE9, 0x3E, 0x66, 0x11, 0xD5,
                                       0x80, 0xA7, 0x00, 0x30, 0x65, 0xB3, 0x00, 0xBC);
    // This compares pointers: asking twice for the same constant has to return the very same
    // object.
    EXPECT_EQ(type,
              CFUUIDGetConstantUUIDWithBytes(nullptr, 0x2F, 0x65, 0x22, 0xE9, 0x3E, 0x66, 0x11,
                                             0xD5, 0x80, 0xA7, 0x00, 0x30, 0x65, 0xB3, 0x00, 0xBC));
    CFRef<CFStringRef> text(CFUUIDCreateString(nullptr, type));
    EXPECT_EQ(CFStringCopyStdString(text.get()), "2F6522E9-3E66-11D5-80A7-003065B300BC");
    CFRef<CFUUIDRef> parsed(CFUUIDCreateFromString(nullptr, text.get()));
    // A UUID parsed from text is compared by value, since it need not be the same object as the
    // constant.
    EXPECT_TRUE(CFEqual(parsed.get(), type));
    CFRef<CFUUIDRef> fromBytes(CFUUIDCreateFromUUIDBytes(nullptr, CFUUIDGetUUIDBytes(type)));
    EXPECT_TRUE(CFEqual(fromBytes.get(), type));

    // The four texts are empty, one digit short, marked with a plus in place of the first hyphen,
    // and started with letters that are not hex digits.
    for (const char* bad :
         {"", "2F6522E9-3E66-11D5-80A7-003065B300B", "2F6522E9+3E66-11D5-80A7-003065B300BC",
          "ZZ6522E9-3E66-11D5-80A7-003065B300BC"}) {
        CFRef<CFStringRef> badText(CFStringCreateWithStdString(bad));
        EXPECT_EQ(CFUUIDCreateFromString(nullptr, badText.get()), nullptr) << bad;
    }
}
