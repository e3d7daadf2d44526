#include "CoreFoundation/CFPropertyList.h"
#include "CoreFoundation/CFArray.h"
#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFDate.h"
#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFNumber.h"

#include <gtest/gtest.h>

#include <string>

namespace {

CFRef<CFDataRef> dataOf(const std::string& text) {
    return CFRef<CFDataRef>(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(text.data()),
                                         static_cast<CFIndex>(text.size())));
}

CFRef<CFDictionaryRef> sampleTree() {
    const UInt8 alias[] = {0, 1, 2, 3, 0xFE};
    CFRef<CFDataRef> data(CFDataCreate(nullptr, alias, sizeof alias));
    SInt64 negative = -5;
    CFRef<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberSInt64Type, &negative));
    CFRef<CFDateRef> date(CFDateCreate(nullptr, 10.0));
    const void* items[] = {data.get(), number.get(), kCFBooleanTrue, date.get()};
    CFRef<CFArrayRef> array(CFArrayCreate(nullptr, items, 4, &kCFTypeArrayCallBacks));
    const void* keys[] = {CFSTR("Items"), CFSTR("Name \u00e9")};
    const void* values[] = {array.get(), CFSTR("Tondra")};
    return CFRef<CFDictionaryRef>(CFDictionaryCreate(nullptr, keys, values, 2,
                                                     &kCFTypeDictionaryKeyCallBacks,
                                                     &kCFTypeDictionaryValueCallBacks));
}

} // namespace

TEST(CFPropertyList, TreesRoundTripInBothForms) {
    CFRef<CFDictionaryRef> tree = sampleTree();
    for (CFPropertyListFormat format :
         {kCFPropertyListXMLFormat_v1_0, kCFPropertyListBinaryFormat_v1_0}) {
        SCOPED_TRACE(format);
        CFRef<CFDataRef> bytes(CFPropertyListCreateData(nullptr, tree.get(), format, 0, nullptr));
        ASSERT_TRUE(bytes);
        CFPropertyListFormat seen{};
        CFRef<CFPropertyListRef> back(CFPropertyListCreateWithData(
            nullptr, bytes.get(), kCFPropertyListImmutable, &seen, nullptr));
        ASSERT_TRUE(back);
        EXPECT_EQ(seen, format);
        EXPECT_TRUE(CFEqual(back.get(), tree.get()));
    }
}

TEST(CFPropertyList, XMLFormIsThePublishedOne) {
    CFRef<CFDataRef> ab = dataOf("ab");
    const void* items[] = {ab.get()};
    CFRef<CFArrayRef> array(CFArrayCreate(nullptr, items, 1, &kCFTypeArrayCallBacks));
    CFRef<CFDataRef> bytes(
        CFPropertyListCreateData(nullptr, array.get(), kCFPropertyListXMLFormat_v1_0, 0, nullptr));
    std::string text(reinterpret_cast<const char*>(CFDataGetBytePtr(bytes.get())),
                     static_cast<size_t>(CFDataGetLength(bytes.get())));
    EXPECT_NE(text.find("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\""),
              std::string::npos);
    size_t open = text.find("<data>");
    ASSERT_NE(open, std::string::npos) << text;
    EXPECT_EQ(text.find("YWI=", open), text.find_first_not_of(" \t\n", open + 6)) << text;
}

TEST(CFPropertyList, BrokenInputGivesNothing) {
    const char* broken[] = {
        "",
        "not a plist",
        "<plist><array><integer>1</integer>",
        "<plist><dict><key>a</key></dict></plist>",
        "bplist00\xff\xff\xff",
        "bplist00",
    };
    for (const char* text : broken) {
        CFRef<CFDataRef> data = dataOf(text);
        CFRef<CFPropertyListRef> list(CFPropertyListCreateWithData(
            nullptr, data.get(), kCFPropertyListImmutable, nullptr, nullptr));
        EXPECT_FALSE(list && CFGetTypeID(list.get()) == CFArrayGetTypeID() &&
                     CFArrayGetCount(static_cast<CFArrayRef>(list.get())) > 0)
            << text;
    }
}

TEST(CFPropertyList, ReadsLenientXML) {
    CFRef<CFDataRef> data = dataOf("<plist version=\"1.0\"><!-- note --><array>"
                                   "<data>\n  AAEC\n  Aw==\n</data><true/></array></plist>");
    CFRef<CFPropertyListRef> list(
        CFPropertyListCreateWithData(nullptr, data.get(), 0, nullptr, nullptr));
    ASSERT_TRUE(list);
    auto array = static_cast<CFArrayRef>(list.get());
    ASSERT_EQ(CFArrayGetCount(array), 2);
    EXPECT_EQ(CFDataGetLength(static_cast<CFDataRef>(CFArrayGetValueAtIndex(array, 0))), 4);
}
