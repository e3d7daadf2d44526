// Reading alias records from untrusted bytes.
#pragma once

#include "AliasContents.h"

// Every length and offset is checked against the bytes given and against the record's own
// size; a record that breaks its format in any way gives paramErr and leaves `contents` as it
// was.
OSErr ReadAliasRecord(const UInt8* bytes, size_t size, AliasContents& contents);
