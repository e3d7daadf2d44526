// Between Qt values, as the Cocoa layer speaks them, and Core Foundation property lists, as the
// preferences store them: strings, integers, reals, booleans, data, dates, lists and maps with
// string keys.
#pragma once

#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFPropertyList.h"

#include <QVariant>

// An invalid QVariant for null or for what a property list cannot hold.
QVariant VariantFromPropertyList(CFPropertyListRef value);

// Null for values a property list cannot hold (an invalid QVariant among them).
CFRef<CFPropertyListRef> PropertyListFromVariant(const QVariant& value);
