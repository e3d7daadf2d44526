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
    explicit CFRef(Ref ref) : m_ref(ref) {}
    CFRef(const CFRef&) = delete;
    CFRef& operator=(const CFRef&) = delete;
    CFRef(CFRef&& other) noexcept : m_ref(std::exchange(other.m_ref, nullptr)) {}
    CFRef& operator=(CFRef&& other) noexcept {
        reset(std::exchange(other.m_ref, nullptr));
        return *this;
    }
    ~CFRef() { reset(); }

    Ref get() const { return m_ref; }
    explicit operator bool() const { return m_ref != nullptr; }
    Ref release() { return std::exchange(m_ref, nullptr); }
    void reset(Ref ref = nullptr) {
        if (m_ref)
            CFRelease(m_ref);
        m_ref = ref;
    }

  private:
    Ref m_ref{nullptr};
};

std::string CFStringCopyStdString(CFStringRef string);
CFStringRef CFStringCreateWithStdString(std::string_view utf8);

// The Info.plist dictionary of the bundle at the POSIX path, read afresh without registering
// the bundle (Contents/Info.plist, or Info.plist at the top of a flat bundle); null when it has
// none that can be read. A file larger than 4 MiB is no Info.plist, and is not read.
CFDictionaryRef CFBundleCopyInfoDictionaryForPath(const std::string& bundlePath);
// The string under the key, when there is one and it is a string.
std::optional<std::string> CFDictionaryGetStdString(CFDictionaryRef dictionary, CFStringRef key);
