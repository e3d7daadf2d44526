// Which descriptors are whole: what another process may send (AEUnflattenDesc refuses anything
// else) and so what the build syntax may make.
#pragma once

#include "DescData.h"

namespace AE {

// Lists, records and events nested deeper than any real event needs are refused rather than
// followed.
inline constexpr int kMaximumNesting = 64;

// Whether data of that type is whole: lists, records and events framed as such, the null
// descriptor empty, every nested item whole, and no container inside more than
// kMaximumNesting - 1 others. `nesting` counts the containers the data already sits in. Any
// other type may hold a record (an object specifier) or plain bytes.
bool isWellFormed(DescType type, Bytes data, int nesting = 0);

// Whether a record may carry that type: any type but those whose data must be framed otherwise
// (lists, events) or be empty (the null descriptor).
bool mayBeRecordType(DescType type);

} // namespace AE
