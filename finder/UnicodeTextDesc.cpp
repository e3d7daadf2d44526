/*
 * Converts text between UTF-8 strings and UTF-16 descriptors, with a CFString as the middle step
 * in both directions. A failure is an error code one way and an empty optional the other.
 */
#include "UnicodeTextDesc.h"

#include "AE/AECppSupport.h"
#include "CarbonCore/MacErrors.h"
#include "CoreFoundation/CFCppSupport.h"

#include <vector>

OSErr makeUnicodeTextDesc(const std::string& utf8, AEDesc* text) {
    CFRef<CFStringRef> string(CFStringCreateWithStdString(utf8));
    if (!string)
        return errAECoercionFail;
    // The length counts UTF-16 units, not characters: an emoji outside the basic plane takes two.
    std::vector<UniChar> units(static_cast<size_t>(CFStringGetLength(string.get())));
    CFStringGetCharacters(string.get(), CFRangeMake(0, static_cast<CFIndex>(units.size())),
                          units.data());
    // The descriptor's size is in bytes, without a terminator: three units make six bytes.
    return AECreateDesc(typeUnicodeText, units.data(),
                        static_cast<Size>(units.size() * sizeof(UniChar)), text);
}

std::optional<std::string> utf8OfTextDesc(const AEDesc& text) {
    ScopedAEDesc unicode;
    if (AECoerceDesc(&text, typeUnicodeText, unicode.get()) != noErr)
        return std::nullopt;
    // The division drops an odd last byte: seven bytes give three units, and the copy below asks
    // for six bytes.
    std::vector<UniChar> units(static_cast<size_t>(AEGetDescDataSize(unicode.get())) /
                               sizeof(UniChar));
    if (AEGetDescData(unicode.get(), units.data(),
                      static_cast<Size>(units.size() * sizeof(UniChar))))
        return std::nullopt;
    CFRef<CFStringRef> string(CFStringCreateWithCharacters(kCFAllocatorDefault, units.data(),
                                                           static_cast<CFIndex>(units.size())));
    if (!string)
        return std::nullopt;
    return CFStringCopyStdString(string.get());
}
