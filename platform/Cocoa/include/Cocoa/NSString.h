// Strings are Qt strings. Formatting follows the platform's format strings: the printf
// conversions plus %@, which inserts an object's description.
#pragma once

#include "Cocoa/NSFormatArgument.h"
#include "Cocoa/NSObjCRuntime.h"

#include <QList>
#include <QString>

using NSString = QString;

inline constexpr NSUInteger NSUTF8StringEncoding = 4;

// Formats like +[NSString stringWithFormat:], through Core Foundation's one engine
// (CoreFoundation/CFStringFormat.h): the printf conversions and %@, with flags, width,
// precision, length modifiers (ignored: every integer is 64-bit here) and positions ("%2$@").
// A conversion without a matching argument produces nothing; an argument of another kind than
// its conversion asks for is shown as its description.
NSString NSStringFromFormatArguments(const NSString& format,
                                     const QList<NSFormatArgument>& arguments);

template <typename... Args>
NSString stringWithFormat(const NSString& format, const Args&... arguments) {
    return NSStringFromFormatArguments(format, {NSFormatArgument(arguments)...});
}
