/*
 * Inspects the built plug-in as a bundle, without asking it for a menu: its identifier, its
 * registered factory, its exported symbols and the application it carries. Each test gets the
 * plug-in from loadBuiltPlugIn and works on the bundle behind it.
 */
#include "BuiltPlugIn.h"

#include "HIToolbox/ContextualMenuPlugins.h"

#include <gtest/gtest.h>

TEST(PlugInBundleTest, RegistersOneFactoryForTheContextualMenuType) {
    CFPlugInRef plugIn = loadBuiltPlugIn();
    ASSERT_NE(plugIn, nullptr) << builtPlugInPath();
    CFBundleRef bundle = CFPlugInGetBundle(plugIn);
    EXPECT_EQ(CFStringCopyStdString(CFBundleGetIdentifier(bundle)), "com.zindor.TondraCM");
    // Compares the bundle itself, not just its name: a lookup by identifier has to lead to the
    // plug-in that was loaded.
    EXPECT_EQ(CFBundleGetBundleWithIdentifier(CFSTR("com.zindor.TondraCM")), bundle);

    CFRef<CFArrayRef> factories(
        CFPlugInFindFactoriesForPlugInTypeInPlugIn(kContextualMenuTypeID, plugIn));
    ASSERT_TRUE(factories);
    EXPECT_EQ(CFArrayGetCount(factories.get()), 1);
    // A counter-check with an identifier that is no plug-in type. Zero factories here show that
    // the single one above is registered for the menu type in particular.
    CFRef<CFArrayRef> otherType(
        CFPlugInFindFactoriesForPlugInTypeInPlugIn(kContextualMenuInterfaceID, plugIn));
    EXPECT_EQ(CFArrayGetCount(otherType.get()), 0);
}

TEST(PlugInBundleTest, ExportsTheFactoryAndKeepsTheTableInside) {
    CFBundleRef bundle = CFPlugInGetBundle(loadBuiltPlugIn());
    ASSERT_NE(bundle, nullptr);
    EXPECT_NE(CFBundleGetFunctionPointerForName(bundle, CFSTR("TondraCMFactory")), nullptr);
    // The interface table is reached through the factory, so its symbol must not be visible from
    // outside.
    EXPECT_EQ(CFBundleGetFunctionPointerForName(bundle, CFSTR("gInterfaceFunctions")), nullptr);
}

TEST(PlugInBundleTest, HoldsTheAgentApplicationAmongItsResources) {
    CFBundleRef bundle = CFPlugInGetBundle(loadBuiltPlugIn());
    ASSERT_NE(bundle, nullptr);
    CFRef<CFURLRef> agentURL(
        CFBundleCopyResourceURL(bundle, CFSTR("TondraAgent"), CFSTR("app"), nullptr));
    ASSERT_TRUE(agentURL);
    CFBundleRef agent = CFBundleCreate(nullptr, agentURL.get());
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(CFStringCopyStdString(CFBundleGetIdentifier(agent)), "com.zindor.TondraAgent");
    // A folder with the right identifier but no program inside would pass the checks above; this
    // one needs an executable to be found.
    CFRef<CFURLRef> executable(CFBundleCopyExecutableURL(agent));
    EXPECT_TRUE(executable);
}
