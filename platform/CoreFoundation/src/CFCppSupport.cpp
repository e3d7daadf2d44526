/*
 * Bridges CFString and UTF-8 std::string in both directions, and reads dictionary values as
 * optional strings.
 */
#include "CoreFoundation/CFCppSupport.h"
#include "CFURLObject.h"

std::string CFStringCopyStdString(CFStringRef string) {
    return CF::stringToUTF8(string);
}

CFStringRef CFStringCreateWithStdString(std::string_view utf8) {
    return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(utf8.data()),
                                   static_cast<CFIndex>(utf8.size()), kCFStringEncodingUTF8, false);
}

// A null dictionary, an absent key and a value that is not a string all give nullopt, while a
// stored empty string still counts as found.
std::optional<std::string> CFDictionaryGetStdString(CFDictionaryRef dictionary, CFStringRef key) {
    if (!dictionary)
        return std::nullopt;
    CFTypeRef value = CFDictionaryGetValue(dictionary, key);
    if (!value || CFGetTypeID(value) != CFStringGetTypeID())
        return std::nullopt;
    return CFStringCopyStdString(static_cast<CFStringRef>(value));
}
