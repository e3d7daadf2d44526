#include "MenuContext.h"

#include "CarbonCore/Files.h"

MenuContextResult makeMenuContext(const std::vector<std::string>& paths, OwnedDesc& context) {
    if (OSErr status = AECreateList(nullptr, 0, false, context.get()))
        return {status, {}};
    for (const std::string& path : paths) {
        FSRef ref{};
        OSStatus status =
            FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr);
        if (status == noErr)
            status = AEPutPtr(context.get(), 0, typeFSRef, &ref, sizeof ref);
        if (status != noErr)
            return {status, path};
    }
    return {};
}
