/*
 * Builds a JSON string literal byte by byte, so the bytes of a multi-byte UTF-8 character pass
 * through one at a time, unchanged and unchecked.
 */
#include "JsonText.h"

#include <cstdio>

std::string jsonString(std::string_view utf8) {
    std::string quoted = "\"";
    for (char c : utf8) {
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            // The cast matters where char is signed: the UTF-8 byte 0xC3 would be negative there
            // and be escaped as a control character.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                quoted += escaped;
            } else {
                quoted += c;
            }
        }
    }
    return quoted + "\"";
}
