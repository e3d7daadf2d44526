// The four-character codes a bundle's Info.plist writes as strings (CFBundlePackageType,
// CFBundleSignature). The Info.plist itself is read by Core Foundation
// (CFBundleCopyInfoDictionaryForPath, which does not register the bundle).
#pragma once

#include "CarbonCore/MacTypes.h"

#include <string>

// A four-character code written as a string of four ASCII characters ("APPL"), else 0.
OSType FourCharCodeFromString(const std::string& text);
