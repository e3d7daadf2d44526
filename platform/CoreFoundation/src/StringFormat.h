// CFStringCreateWithFormat's arguments, taken from a va_list as the format's conversions say,
// and formatted by the one engine (CoreFoundation/CFStringFormat.h).
#pragma once

#include <cstdarg>
#include <string>

namespace CF {

std::string formatUTF8(const std::string& format, va_list arguments);

} // namespace CF
