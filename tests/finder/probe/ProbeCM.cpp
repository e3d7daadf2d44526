// A contextual-menu plug-in for testing the host: it offers the menu that TONDRA_PROBE_MENU
// names and prints what it is asked to handle.
//
//   flat (default)  "Probe First" 1, "Probe Second Item" 2
//   submenu         submenu "Probe" with "First" 1 and "Second Item" 2, then "Loose" 3
//   none            nothing
//   location        one command titled with the POSIX path of the insertion location that
//                   TondraCM's GetFinderInsertionLocationFSRef reports, with its status as ID
//
// Titles are handed to the host as string references it must release.
#include "AE/AEDataModel.h"
#include "CarbonCore/Files.h"
#include "CoreFoundation/CFBundle.h"
#include "HIToolbox/ContextualMenuPlugins.h"
#include "TestPlugIn.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

CFUUIDRef probeFactoryID() {
    return CFUUIDGetConstantUUIDWithBytes(nullptr, 0x5B, 0x0F, 0x1E, 0x2A, 0x7C, 0x3D, 0x4E, 0x5F,
                                          0x9A, 0x8B, 0x1C, 0x2D, 0x3E, 0x4F, 0x5A, 0x6B);
}

using ProbeObject = TestPlugIn::Object<probeFactoryID>;
using TestPlugIn::appendCommand;
using TestPlugIn::appendSubmenu;

void offerInsertionLocation(AEDescList* commands) {
    using Query = OSStatus (*)(FSRef*);
    CFBundleRef plugIn = CFBundleGetBundleWithIdentifier(CFSTR("com.zindor.TondraCM"));
    auto query = plugIn ? reinterpret_cast<Query>(CFBundleGetFunctionPointerForName(
                              plugIn, CFSTR("GetFinderInsertionLocationFSRef")))
                        : nullptr;
    if (!query) {
        appendCommand(commands, "no GetFinderInsertionLocationFSRef", -1);
        return;
    }
    FSRef location = {};
    OSStatus status = query(&location);
    char path[PATH_MAX] = "";
    if (status == noErr)
        FSRefMakePath(&location, reinterpret_cast<UInt8*>(path), sizeof path);
    appendCommand(commands, path, status);
}

OSStatus examineContext(void*, const AEDesc*, AEDescList* commands) {
    const char* menu = std::getenv("TONDRA_PROBE_MENU");
    std::string mode = menu ? menu : "flat";
    if (mode == "flat") {
        appendCommand(commands, "Probe First", 1);
        appendCommand(commands, "Probe Second Item", 2);
    } else if (mode == "submenu") {
        AEDescList inner = {typeNull, nullptr};
        AECreateList(nullptr, 0, false, &inner);
        appendCommand(&inner, "First", 1);
        appendCommand(&inner, "Second Item", 2);
        appendSubmenu(commands, "Probe", inner);
        AEDisposeDesc(&inner);
        appendCommand(commands, "Loose", 3);
    } else if (mode == "location") {
        offerInsertionLocation(commands);
    }
    return noErr;
}

OSStatus handleSelection(void*, AEDesc* context, SInt32 commandID) {
    long count = 0;
    AECountItems(context, &count);
    std::printf("ProbeCM handled %d for %ld items\n", static_cast<int>(commandID), count);
    std::fflush(stdout);
    return noErr;
}

void postMenuCleanup(void*) {}

const ContextualMenuInterfaceStruct kInterface = {
    nullptr,
    ProbeObject::queryInterface,
    ProbeObject::addRef,
    ProbeObject::release,
    examineContext,
    handleSelection,
    postMenuCleanup,
};

} // namespace

extern "C" __attribute__((visibility("default"))) void* ProbeCMFactory(CFAllocatorRef,
                                                                       CFUUIDRef typeID) {
    return ProbeObject::create(typeID, &kInterface);
}
