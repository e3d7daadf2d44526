// Bundles named by their folder's path.
#pragma once

#include "CoreFoundation/CFBundle.h"
#include "CoreFoundation/CFCppSupport.h"

#include <string>

CFRef<CFURLRef> bundleURLForPath(const std::string& path);

// The identifier from the bundle's Info.plist; empty when it has none or is no bundle.
std::string bundleIdentifierAt(const std::string& path);
