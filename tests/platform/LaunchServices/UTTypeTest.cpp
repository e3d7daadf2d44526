/*
 * Checks which pairs of uniform type identifiers conform, and that a null type conforms to
 * nothing.
 */
#include "LaunchServices/UTType.h"

#include <gtest/gtest.h>

TEST(UTType, ConformanceFollowsIdentityAndHierarchy) {
    struct Case {
        CFStringRef type;
        CFStringRef conformsTo;
        bool expected;
    };
    // Identity ignores case, as the CUT row shows. A dotted prefix is not a parent:
    // "com.zindor.TondraCM.cut" does not conform to "com.zindor.TondraCM". Conformance runs one
    // way only, so utf8-plain-text conforms to text but not the reverse, and a folder is an item
    // without being data.
    const Case cases[] = {
        {CFSTR("com.zindor.TondraCM.cut"), CFSTR("com.zindor.TondraCM.cut"), true},
        {CFSTR("com.zindor.TondraCM.CUT"), CFSTR("com.zindor.tondracm.cut"), true},
        {CFSTR("com.zindor.TondraCM.copy"), CFSTR("com.zindor.TondraCM.cut"), false},
        {CFSTR("com.zindor.TondraCM.cut"), CFSTR("com.zindor.TondraCM"), false},
        {CFSTR("com.zindor.TondraCM.cut"), CFSTR("public.data"), true},
        {CFSTR("public.utf8-plain-text"), CFSTR("public.text"), true},
        {CFSTR("public.text"), CFSTR("public.utf8-plain-text"), false},
        {CFSTR("public.folder"), CFSTR("public.data"), false},
        {CFSTR("public.folder"), CFSTR("public.item"), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UTTypeConformsTo(c.type, c.conformsTo), c.expected)
            << CFStringGetCStringPtr(c.type, kCFStringEncodingUTF8) << " -> "
            << CFStringGetCStringPtr(c.conformsTo, kCFStringEncodingUTF8);
    EXPECT_FALSE(UTTypeConformsTo(nullptr, CFSTR("public.data")));
}
