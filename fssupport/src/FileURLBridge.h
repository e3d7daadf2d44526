// Between the Cocoa layer's value types and the Core Foundation objects that the platform's C
// interfaces take.
#pragma once

#include "Cocoa/NSString.h"
#include "Cocoa/NSURL.h"
#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFURL.h"

#include <optional>

// Null for a URL that is not a file URL.
CFRef<CFURLRef> CFURLFromNSURL(const NSURL& url);

// The file URL of a Core Foundation URL's POSIX path; nothing for a null URL.
std::optional<NSURL> NSURLFromCFURL(CFURLRef url);

CFRef<CFStringRef> CFStringFromNSString(const NSString& string);
NSString NSStringFromCFString(CFStringRef string);
