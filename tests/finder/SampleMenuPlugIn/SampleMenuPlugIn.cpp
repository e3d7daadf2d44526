// A contextual-menu plug-in for testing the host. For a context of N items it offers
//   "Items: N" (ID N), "Open <first item's name>" (ID 100), and a submenu "Sample" holding
//   "Première" (ID 201) and "Second" (ID 202);
// for an empty context, nothing. Its titles are new strings handed over to the host.
#include "AE/AEDataModel.h"
#include "CarbonCore/Files.h"
#include "HIToolbox/ContextualMenuPlugins.h"
#include "TestPlugIn.h"

#include <cstring>
#include <string>

namespace {

CFUUIDRef sampleFactoryID() {
    return CFUUIDGetConstantUUIDWithBytes(nullptr, 0x42, 0x0B, 0xD0, 0xC5, 0xDF, 0x26, 0x42, 0x16,
                                          0xB5, 0x37, 0x11, 0x3C, 0x28, 0x7B, 0x1A, 0x0F);
}

using SampleObject = TestPlugIn::Object<sampleFactoryID>;
using TestPlugIn::appendCommand;

std::string firstItemName(const AEDesc* context) {
    FSRef ref{};
    AEKeyword keyword = 0;
    DescType type = typeNull;
    Size size = 0;
    if (AEGetNthPtr(context, 1, typeFSRef, &keyword, &type, &ref, sizeof ref, &size) != noErr)
        return "?";
    UInt8 path[4096];
    if (FSRefMakePath(&ref, path, sizeof path) != noErr)
        return "?";
    const char* slash = std::strrchr(reinterpret_cast<const char*>(path), '/');
    return slash ? slash + 1 : reinterpret_cast<const char*>(path);
}

OSStatus examineContext(void*, const AEDesc* context, AEDescList* commands) {
    long count = 0;
    if (!context || context->descriptorType != typeAEList || AECountItems(context, &count) ||
        count == 0)
        return noErr;
    appendCommand(commands, "Items: " + std::to_string(count), static_cast<SInt32>(count));
    appendCommand(commands, "Open " + firstItemName(context), 100);

    AEDescList submenuCommands;
    AECreateList(nullptr, 0, false, &submenuCommands);
    appendCommand(&submenuCommands, "Premi\xC3\xA8re", 201);
    appendCommand(&submenuCommands, "Second", 202);
    TestPlugIn::appendSubmenu(commands, "Sample", submenuCommands);
    AEDisposeDesc(&submenuCommands);
    return noErr;
}

OSStatus handleSelection(void*, AEDesc*, SInt32) {
    return noErr;
}

void postMenuCleanup(void*) {}

const ContextualMenuInterfaceStruct kInterface = {
    nullptr,
    SampleObject::queryInterface,
    SampleObject::addRef,
    SampleObject::release,
    examineContext,
    handleSelection,
    postMenuCleanup,
};

} // namespace

extern "C" void* SampleMenuFactory(CFAllocatorRef, CFUUIDRef typeID) {
    return SampleObject::create(typeID, &kInterface);
}
