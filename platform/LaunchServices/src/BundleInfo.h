// Reading a bundle's Info.plist without registering the bundle with Core Foundation: Launch
// Services looks at many bundles that the process never loads.
#pragma once

#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFDictionary.h"

#include <optional>
#include <string>

// The dictionary of bundlePath/Contents/Info.plist; nothing when it is missing, unreadable, too
// large to be a real one, or not a dictionary property list.
CFRef<CFDictionaryRef> CopyBundleInfoDictionary(const std::string& bundlePath);

// The string value of key, when it is one.
std::optional<std::string> InfoString(CFDictionaryRef info, CFStringRef key);

// A four-character code written as a string of four ASCII characters ("APPL"), else 0.
OSType FourCharCodeFromString(const std::string& text);
