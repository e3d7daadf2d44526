// The plug-in bundle of this build, loaded the way a host loads it.
#pragma once

#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFPlugIn.h"

#include <cstdlib>
#include <string>

inline std::string builtPlugInPath() {
    const char* build = std::getenv("TONDRA_BUILD_DIR");
    return std::string(build ? build : ".") + "/PlugIns/TondraCM.plugin";
}

inline CFPlugInRef loadBuiltPlugIn() {
    std::string path = builtPlugInPath();
    CFRef<CFURLRef> url(CFURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(path.c_str()), static_cast<CFIndex>(path.size()),
        true));
    return CFPlugInCreate(nullptr, url.get());
}
