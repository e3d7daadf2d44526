// Text in Apple Events: 'utxt' descriptors (UTF-16 in host byte order) to and from UTF-8.
#pragma once

#include "AE/AEDataModel.h"

#include <optional>
#include <string>

OSErr makeUnicodeTextDesc(const std::string& utf8, AEDesc* text);

// The text of any descriptor that coerces to 'utxt'; nothing when it does not.
std::optional<std::string> utf8OfTextDesc(const AEDesc& text);
