/*
 * Packs four printable ASCII characters into a number, first character highest: "APPL" gives
 * 0x4150504C, while "APP" gives 0.
 */
#include "BundleInfo.h"

OSType FourCharCodeFromString(const std::string& text) {
    if (text.size() != 4)
        return 0;
    OSType code = 0;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E)
            return 0;
        code = (code << 8) | byte;
    }
    return code;
}
