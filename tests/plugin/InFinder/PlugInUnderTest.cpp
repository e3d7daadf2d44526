/*
 * Loads the built plug-in into the test process once and gives the tests two ways in: its exported
 * functions, looked up by name, and its contextual menu interface. A menu test makes a context
 * from paths, passes it to examine and gets the offered commands back as plain entries. The loaded
 * plug-in and the function table are function-level statics, so every test in the process shares
 * them. The table is filled after the plug-in is loaded, because its bundle is found by
 * identifier.
 */
#include "PlugInUnderTest.h"

#include "AE/AEDataModel.h"
#include "CarbonCore/Files.h"
#include "CoreFoundation/CFBundle.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The caller's pointer type decides the cast, so the declarations in PlugInFunctions must match
// the exported signatures; nothing checks this at run time. A name that is not exported stores a
// null pointer.
template <typename Function> void find(CFBundleRef bundle, const char* name, Function* function) {
    CFStringRef string = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
    *function = reinterpret_cast<Function>(CFBundleGetFunctionPointerForName(bundle, string));
    CFRelease(string);
}

} // namespace

// Without TONDRA_BUILD_DIR the plug-in is looked for under the current directory.
std::string builtPlugInBundle() {
    const char* build = std::getenv("TONDRA_BUILD_DIR");
    return std::string(build ? build : ".") + "/PlugIns/TondraCM.plugin";
}

// A reference has to be returned, so a plug-in that does not load ends the whole test process
// instead of failing a single test.
ContextualMenuPlugIn& plugInUnderTest() {
    static std::unique_ptr<ContextualMenuPlugIn> plugIn =
        ContextualMenuPlugIn::load(builtPlugInBundle());
    if (!plugIn)
        std::abort();
    return *plugIn;
}

const PlugInFunctions& plugInFunctions() {
    static PlugInFunctions functions = [] {
        // Must come first: the bundle lookup by identifier finds bundles that already exist in the
        // process.
        plugInUnderTest();
        PlugInFunctions found;
        CFBundleRef bundle = CFBundleGetBundleWithIdentifier(CFSTR("com.zindor.TondraCM"));
        find(bundle, "GetFinderInsertionLocationFSRef", &found.getInsertionLocation);
        find(bundle, "GetFinderInsertionLocationAlias", &found.getInsertionLocationAlias);
        find(bundle, "CoerceDescToType", &found.coerceDescToType);
        find(bundle, "MyIdleFunction", &found.idleFunction);
        find(bundle, "RVCurrentProcessHasBundleID", &found.currentProcessHasBundleID);
        find(bundle, "RVCurrentProcessIsFinder", &found.currentProcessIsFinder);
        return found;
    }();
    return functions;
}

// Any status but noErr is recorded as a failure of the calling test, which still receives the
// entries. These are taken out before the list is disposed of.
std::vector<ContextualMenuEntry> examine(const AEDesc* context) {
    AEDescList commands = {typeNull, nullptr};
    AECreateList(nullptr, 0, false, &commands);
    EXPECT_EQ(plugInUnderTest().examineContext(context, &commands), noErr);
    std::vector<ContextualMenuEntry> entries = takeContextualMenuEntries(&commands);
    AEDisposeDesc(&commands);
    return entries;
}

// The caller owns the list and disposes of it. A path that gives no reference fails the test, but
// its zeroed reference is still added, so the list has one item per path.
AEDescList makeContext(const std::vector<std::string>& paths) {
    AEDescList context = {typeNull, nullptr};
    AECreateList(nullptr, 0, false, &context);
    // As the Finder refers to the items clicked: a symbolic link is the link.
    for (const std::string& path : paths) {
        FSRef item = {};
        EXPECT_EQ(FSPathMakeRefWithOptions(reinterpret_cast<const UInt8*>(path.c_str()),
                                           kFSPathMakeRefDoNotFollowLeafSymlink, &item, nullptr),
                  noErr)
            << path;
        AEPutPtr(&context, 0, typeFSRef, &item, sizeof item);
    }
    return context;
}
