// Memory Manager handles: relocatable blocks reached through a master pointer.
//
// A Handle points at its master pointer; the block's bytes are at *h. The block may move when
// its size changes unless it is locked. Every call records its status for MemError().
#pragma once

#include "CarbonCore/MacTypes.h"

Handle NewHandle(Size byteCount);
Handle NewHandleClear(Size byteCount);
OSErr PtrToHand(const void* source, Handle* destination, long size);
Size GetHandleSize(Handle h);
void SetHandleSize(Handle h, Size newSize);
void HLock(Handle h);
void HUnlock(Handle h);
void DisposeHandle(Handle h);
OSErr MemError();

// Ptr blocks: plain, non-relocatable memory from the same manager.
Ptr NewPtr(Size byteCount);
void DisposePtr(Ptr p);
