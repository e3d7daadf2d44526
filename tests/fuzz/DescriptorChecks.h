// Checks the Apple Event fuzzers share: descriptors compared by contents, and sent the way a
// message between processes sends them.
#pragma once

#include "AE/AEDataModel.h"

#include <cstdint>
#include <vector>

std::vector<std::uint8_t> DataOf(const AEDesc& desc);

bool SameDescriptor(const AEDesc& a, const AEDesc& b);

std::vector<std::uint8_t> Flattened(const AEDesc& desc);

// Whether the descriptor, flattened and unflattened, arrives as it was.
bool Travels(const AEDesc& desc);

// Reads every item of a list, record or event out of it, down to the innermost, checking that
// each arrives whole in another process and reads back equal when put into a new list.
void RequireItemsTravel(const AEDesc& desc);
