/*
 * Builds a sample plug-in in a scratch folder and checks bundle lookup, resource URLs, localized
 * strings and the instance counts of plug-in factories. The fixture writes the files and makes the
 * URL before each test and clears the language variables afterwards; the tests create a bundle or
 * plug-in from that URL. Lookup by identifier names no folder, so the test with two copies uses an
 * identifier of its own to stay apart from the sample.
 */
#include "ScratchFolder.h"

#include "CoreFoundation/CFBundle.h"
#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFPlugIn.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// One UUID ties the two dictionaries together: CFPlugInFactories maps it to a function name, and
// CFPlugInTypes lists it under the type it can make. A search by type therefore yields this
// factory.
const char* kInfo = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>CFBundleIdentifier</key><string>org.example.Sample</string>
  <key>CFBundleDevelopmentRegion</key><string>English</string>
  <key>CFPlugInFactories</key><dict>
    <key>11111111-2222-3333-4444-555555555555</key><string>SampleFactory</string>
  </dict>
  <key>CFPlugInTypes</key><dict>
    <key>2F6522E9-3E66-11D5-80A7-003065B300BC</key>
    <array><string>11111111-2222-3333-4444-555555555555</string></array>
  </dict>
</dict></plist>)";

class CFBundleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scratch.write("Sample.plugin/Contents/Info.plist", kInfo);
        // Only this table has "Tondra", which lets a test ask for a key that the French table
        // lacks.
        scratch.write("Sample.plugin/Contents/Resources/English.lproj/Localizable.strings",
                      "/* menu */\n\"Cut\" = \"Cut\";\n\"Tondra\" = \"Tondra\";\n");
        scratch.write("Sample.plugin/Contents/Resources/French.lproj/Localizable.strings",
                      "\"Cut\" = \"Couper\"; // verb\n\"Quote\" = \"\\\"q\\\" \\U00e9\";\n");
        scratch.write("Sample.plugin/Contents/Resources/German.lproj/Localizable.strings",
                      "\"Cut\" = \"Ausschneiden\"\n\"Copy\" = \"Kopieren\";\n");
        // Agent.app is a folder, so its resource URL must come back marked as a directory.
        scratch.write("Sample.plugin/Contents/Resources/Agent.app/Contents/Info.plist", kInfo);
        // 14 is the length of "/Sample.plugin", so the count covers the whole path without its
        // terminating null. The final true marks the URL as a directory.
        url.reset(CFURLCreateFromFileSystemRepresentation(
            nullptr, reinterpret_cast<const UInt8*>((scratch.path() + "/Sample.plugin").c_str()),
            static_cast<CFIndex>(scratch.path().size() + 14), true));
    }
    void TearDown() override {
        // The environment belongs to the whole process, so a language left set here would change
        // the results of later tests.
        unsetenv("LANGUAGE");
        unsetenv("LC_ALL");
    }

    std::string localized(CFBundleRef bundle, CFStringRef key) {
        // A null table name selects Localizable, and a null default makes a failed lookup return
        // the key itself. The copied string is owned here and released by CFRef.
        CFRef<CFStringRef> text(CFBundleCopyLocalizedString(bundle, key, nullptr, nullptr));
        return CFStringCopyStdString(text.get());
    }

    ScratchFolder scratch;
    CFRef<CFURLRef> url;
};

} // namespace

TEST_F(CFBundleTest, FoundByIdentifierOnceLoaded) {
    CFBundleRef bundle = CFBundleCreate(nullptr, url.get());
    ASSERT_NE(bundle, nullptr);
    // Creating from the same URL again gives the same object, not an equal second one.
    EXPECT_EQ(CFBundleCreate(nullptr, url.get()), bundle);
    EXPECT_EQ(CFBundleGetBundleWithIdentifier(CFSTR("org.example.Sample")), bundle);
    // Identifiers are matched with regard to case.
    EXPECT_EQ(CFBundleGetBundleWithIdentifier(CFSTR("org.example.sample")), nullptr);

    CFRef<CFURLRef> agent(CFBundleCopyResourceURL(bundle, CFSTR("Agent"), CFSTR("app"), nullptr));
    ASSERT_TRUE(agent);
    EXPECT_TRUE(CFURLHasDirectoryPath(agent.get()));
    EXPECT_EQ(CFBundleCopyResourceURL(bundle, CFSTR("Missing"), CFSTR("app"), nullptr), nullptr);
    EXPECT_EQ(CFBundleCopyResourceURL(bundle, CFSTR("../../Info"), CFSTR("plist"), nullptr),
              nullptr);
}

TEST_F(CFBundleTest, OfTwoCopiesWithOneIdentifierTheFirstKnownIsFound) {
    // The copy made first is found even where the other's path sorts before it, as an
    // installed plug-in in the home folder against the same plug-in beside the build.
    const char* twin = R"(<plist version="1.0"><dict>
  <key>CFBundleIdentifier</key><string>org.example.Twin</string></dict></plist>)";
    scratch.write("z/Twin.plugin/Contents/Info.plist", twin);
    scratch.write("a/Twin.plugin/Contents/Info.plist", twin);
    auto bundleIn = [&](const std::string& folder) {
        std::string path = scratch.path() + "/" + folder + "/Twin.plugin";
        CFRef<CFURLRef> twinURL(CFURLCreateFromFileSystemRepresentation(
            nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
            static_cast<CFIndex>(path.size()), true));
        return CFBundleCreate(nullptr, twinURL.get());
    };
    // The order of these two calls is what the test is about: z is made before a, against the
    // order of their paths.
    CFBundleRef first = bundleIn("z");
    CFBundleRef second = bundleIn("a");
    // The same identifier in two folders still makes two separate bundles.
    ASSERT_NE(first, second);
    EXPECT_EQ(CFBundleGetBundleWithIdentifier(CFSTR("org.example.Twin")), first);
}

TEST_F(CFBundleTest, LocalizedStringsFollowTheUsersLanguage) {
    CFBundleRef bundle = CFBundleCreate(nullptr, url.get());
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(localized(bundle, CFSTR("Cut")), "Cut");
    // No table has this key, so the key itself comes back.
    EXPECT_EQ(localized(bundle, CFSTR("Nowhere")), "Nowhere");

    // The variable lists languages in order of preference, parted by colons. fr_FR has to lead to
    // French.lproj, although the folder bears the language's English name and no region. LC_ALL is
    // still C here, so LANGUAGE takes precedence over it.
    setenv("LANGUAGE", "fr_FR:de", 1);
    EXPECT_EQ(localized(bundle, CFSTR("Cut")), "Couper");
    // The table's escapes are decoded: \" becomes a plain quote, and \U00e9 becomes é, which is C3
    // A9 in UTF-8.
    EXPECT_EQ(localized(bundle, CFSTR("Quote")), "\"q\" \xC3\xA9");
    // A key the French table lacks falls through to the next language that has a table.
    EXPECT_EQ(localized(bundle, CFSTR("Tondra")), "Tondra");

    // The German table lacks a ';', so the whole table is ignored.
    setenv("LANGUAGE", "de", 1);
    // With that table out of use "Copy" is found nowhere, so the key is returned, or the default
    // where one is passed as below.
    EXPECT_EQ(localized(bundle, CFSTR("Copy")), "Copy");
    CFRef<CFStringRef> withDefault(
        CFBundleCopyLocalizedString(bundle, CFSTR("Copy"), CFSTR("Default"), nullptr));
    EXPECT_EQ(CFStringCopyStdString(withDefault.get()), "Default");
}

TEST_F(CFBundleTest, PlugInRegistersItsFactoriesAndCountsInstances) {
    CFPlugInRef plugIn = CFPlugInCreate(nullptr, url.get());
    ASSERT_NE(plugIn, nullptr);
    // These are the bytes of the CFPlugInTypes key in kInfo, in the order in which they are
    // written there.
    CFUUIDRef type =
        CFUUIDGetConstantUUIDWithBytes(nullptr, 0x2F, 0x65, 0x22, 0xE9, 0x3E, 0x66, 0x11, 0xD5,
                                       0x80, 0xA7, 0x00, 0x30, 0x65, 0xB3, 0x00, 0xBC);
    CFRef<CFArrayRef> factories(CFPlugInFindFactoriesForPlugInTypeInPlugIn(type, plugIn));
    ASSERT_EQ(CFArrayGetCount(factories.get()), 1);
    // The factory is borrowed from the array, which therefore has to stay alive for the rest of
    // the test.
    auto factory = static_cast<CFUUIDRef>(CFArrayGetValueAtIndex(factories.get(), 0));
    CFRef<CFStringRef> text(CFUUIDCreateString(nullptr, factory));
    EXPECT_EQ(CFStringCopyStdString(text.get()), "11111111-2222-3333-4444-555555555555");

    // Instances are counted by UUID value: one is added through this UUID parsed from text and one
    // through the array's own, and together they make 2.
    CFRef<CFUUIDRef> sameFactory(CFUUIDCreateFromString(nullptr, text.get()));
    EXPECT_EQ(_CFPlugInGetInstanceCountForFactory(factory), 0);
    CFPlugInAddInstanceForFactory(sameFactory.get());
    CFPlugInAddInstanceForFactory(factory);
    EXPECT_EQ(_CFPlugInGetInstanceCountForFactory(factory), 2);
    CFPlugInRemoveInstanceForFactory(factory);
    CFPlugInRemoveInstanceForFactory(factory);
    // A third removal after two additions leaves the count at 0 instead of taking it to -1.
    CFPlugInRemoveInstanceForFactory(factory);
    EXPECT_EQ(_CFPlugInGetInstanceCountForFactory(factory), 0);
    // The sample has no executable, so no instance can be made.
    EXPECT_EQ(CFPlugInInstanceCreate(nullptr, factory, type), nullptr);
}
