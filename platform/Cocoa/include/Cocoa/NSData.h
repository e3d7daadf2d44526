// Data objects are Qt byte arrays. The platform's mutable subclass is the same type here: a
// byte array that is not const can change.
#pragma once

#include <QByteArray>

using NSData = QByteArray;
using NSMutableData = QByteArray;
