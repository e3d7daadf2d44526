// The context of a contextual click on some items, as the host hands it to the plug-ins: a
// descriptor list of file references, one per item, in the order given. A symbolic link among
// them is referred to itself, not what it points to.
#pragma once

#include "AE/AECppSupport.h"

#include <string>
#include <vector>

struct MenuContextResult {
    OSStatus status = noErr;
    std::string failedPath; // the item that could not be referred to, when status is not noErr
};

MenuContextResult makeMenuContext(const std::vector<std::string>& paths, ScopedAEDesc& context);
