// UTF-8 names to and from the UTF-16 forms the File Manager and alias records carry.
#pragma once

#include "CarbonCore/Files.h"

#include <string>
#include <string_view>
#include <vector>

// Bytes that are not valid UTF-8 become U+FFFD.
std::u16string UTF16FromUTF8(std::string_view utf8);

// Unpaired surrogates become U+FFFD.
std::string UTF8FromUTF16(std::u16string_view utf16);

// The name cut to 255 UTF-16 units, never inside a surrogate pair.
HFSUniStr255 HFSUniStrFromUTF8(std::string_view utf8);
