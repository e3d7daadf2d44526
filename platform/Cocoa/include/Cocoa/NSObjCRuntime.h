// The scalar types every Cocoa interface speaks in.
#pragma once

#include <QString>

using NSInteger = long;
using NSUInteger = unsigned long;
using BOOL = bool;
inline constexpr BOOL YES = true;
inline constexpr BOOL NO = false;

// A selector travels as its name, keywords and colons included ("dismissWarning:").
using SEL = QString;

// Seconds.
using NSTimeInterval = double;

inline constexpr NSInteger NSNotFound = 0x7fffffffffffffffL;
