#include "MenuContext.h"

#include "CarbonCore/Files.h"

MenuContextResult makeMenuContext(const std::vector<std::string>& paths, ScopedAEDesc& context) {
    if (OSErr status = AECreateList(nullptr, 0, false, context.get()))
        return {status, {}};
    for (const std::string& path : paths) {
        // The item clicked is the item handed on: a symbolic link is the link, which the
        // plug-ins may move or erase, never what it points to.
        FSRef ref{};
        OSStatus status =
            FSPathMakeRefWithOptions(reinterpret_cast<const UInt8*>(path.c_str()),
                                     kFSPathMakeRefDoNotFollowLeafSymlink, &ref, nullptr);
        if (status == noErr)
            status = AEPutPtr(context.get(), 0, typeFSRef, &ref, sizeof ref);
        if (status != noErr)
            return {status, path};
    }
    return {};
}
