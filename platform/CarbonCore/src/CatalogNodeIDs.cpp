/*
 * Folds a 64-bit inode number to 32 bits by XORing its halves, keeping results out of the reserved
 * range.
 */
#include "CatalogNodeIDs.h"

namespace {

constexpr UInt32 kFirstUserCatalogNodeID = 16;
constexpr UInt32 kReservedRangeRelocation = 0x80000000;

} // namespace

UInt32 CatalogNodeIDForInode(UInt64 inode) {
    UInt32 folded = static_cast<UInt32>(inode) ^ static_cast<UInt32>(inode >> 32);
    // Inode 5 becomes 0x80000005.
    if (folded < kFirstUserCatalogNodeID)
        folded |= kReservedRangeRelocation;
    return folded;
}
