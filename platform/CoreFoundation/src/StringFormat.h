// printf-style formatting with the platform's %@ for objects.
#pragma once

#include <cstdarg>
#include <string>

namespace CF {

std::string formatUTF8(const std::string& format, va_list arguments);

} // namespace CF
