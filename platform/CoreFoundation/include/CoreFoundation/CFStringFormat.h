// The one engine of format strings, of our own, behind CFStringCreateWithFormat and Cocoa's
// stringWithFormat: printf's conversions (%d %i %u %o %x %X %c %C %s %S %p %f %F %e %E %g %G
// %a %A), %@ for an object's description, flags, width and precision (a number or '*'), length
// modifiers, and positions ("%2$@"), which translations need to put arguments in their order.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

// One argument as the engine takes it: a number, a pointer, or UTF-8 text, which %@, %s and %S
// insert. The caller makes an object's description into text.
using CFFormatArgument =
    std::variant<long long, unsigned long long, double, const void*, std::string>;

// The formatted text, in UTF-8. Integers are formatted at their full width whatever length
// modifier is written; width and precision count UTF-16 units for text. A conversion without
// an argument produces nothing; an argument of another kind than its conversion asks for is
// inserted as its description (text as it is, a number in decimal, a pointer in hexadecimal or
// "(null)"); an unknown or unfinished conversion is copied as it stands; text is inserted,
// never interpreted.
std::string CFStringFormatArguments(std::string_view format,
                                    std::span<const CFFormatArgument> arguments);
