// Hexadecimal digits, as URLs, UUIDs, bus names, file names and the Apple Event build syntax
// write bytes.
#pragma once

#include <cstdint>
#include <string>

namespace Support {

// The value of one hexadecimal digit in either case; -1 for any other character.
constexpr int hexDigitValue(char32_t c) {
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<int>(c - 'A' + 10);
    return -1;
}

enum class HexCase { Upper, Lower };

// The digit for the low four bits of value.
constexpr char hexDigit(unsigned value, HexCase letters = HexCase::Upper) {
    constexpr char kUpper[] = "0123456789ABCDEF";
    constexpr char kLower[] = "0123456789abcdef";
    return (letters == HexCase::Upper ? kUpper : kLower)[value & 0xF];
}

// Appends the byte as two digits, high half first.
inline void appendHexByte(std::string& text, std::uint8_t byte, HexCase letters = HexCase::Upper) {
    text += hexDigit(byte >> 4, letters);
    text += hexDigit(byte, letters);
}

} // namespace Support
