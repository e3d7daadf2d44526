// Reading the XML form of a property list straight into Core Foundation objects.
//
// The reader takes time linear in the length of the text. Property lists are read on every
// contextual click (the preferences), and the XML reader of libplist grows the index of each
// array by 128 entries at a time: wherever the allocator moves a block it grows (always under
// the address sanitizer), reading an array of n elements copies on the order of n squared
// pointers, 124 s for a million numbers.
#pragma once

#include "CoreFoundation/CFPropertyList.h"

#include <string_view>

namespace CF {

// The property list that the text holds: an optional XML declaration, document type and
// comments, then one value, inside a plist element or not. Containers are mutable unless
// mutability is kCFPropertyListImmutable. Nothing when the text is not well formed, holds an
// element of another kind, a string that is not UTF-8, a number, date or data that does not
// parse, or values nested deeper than maximumDepth.
CFPropertyListRef readXMLPropertyList(std::string_view text, CFOptionFlags mutability,
                                      int maximumDepth);

} // namespace CF
