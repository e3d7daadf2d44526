// Conveniences of our own for C++ code that uses Core Foundation: an owning reference,
// conversions between strings and std::string, and the one reader of bundles' Info.plist files
// for every framework.
#pragma once

#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFString.h"

#include <optional>

#include <string>
#include <string_view>
#include <utility>

// Owns one reference: releases it when it goes.
template <typename Ref> class CFRef {
  public:
    CFRef() = default;
    // Takes over a reference the caller owns (one from a Create or Copy call).
    explicit CFRef(Ref ref) : mRef(ref) {}
    CFRef(const CFRef&) = delete;
    CFRef& operator=(const CFRef&) = delete;
    CFRef(CFRef&& other) noexcept : mRef(std::exchange(other.mRef, nullptr)) {}
    CFRef& operator=(CFRef&& other) noexcept {
        reset(std::exchange(other.mRef, nullptr));
        return *this;
    }
    ~CFRef() { reset(); }

    Ref get() const { return mRef; }
    explicit operator bool() const { return mRef != nullptr; }
    Ref release() { return std::exchange(mRef, nullptr); }
    void reset(Ref ref = nullptr) {
        if (mRef)
            CFRelease(mRef);
        mRef = ref;
    }

  private:
    Ref mRef{nullptr};
};

std::string CFStringCopyStdString(CFStringRef string);
CFStringRef CFStringCreateWithStdString(std::string_view utf8);

// The Info.plist dictionary of the bundle at the POSIX path, read afresh without registering
// the bundle (Contents/Info.plist, or Info.plist at the top of a flat bundle); null when it has
// none that can be read. A file larger than 4 MiB is no Info.plist, and is not read.
CFDictionaryRef CFBundleCopyInfoDictionaryForPath(const std::string& bundlePath);
// The string under the key, when there is one and it is a string.
std::optional<std::string> CFDictionaryGetStdString(CFDictionaryRef dictionary, CFStringRef key);
