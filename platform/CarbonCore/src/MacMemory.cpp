#include "CarbonCore/MacMemory.h"
#include "CarbonCore/MacErrors.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The master pointer is the first member, so a Handle (pointer to the master pointer) is also a
// pointer to its block record.
struct HandleBlock {
    Ptr masterPointer;
    Size size;
    Size capacity; // bytes allocated, at least one
    bool locked;
};

thread_local OSErr lastMemoryError = noErr;

OSErr record(OSErr status) {
    lastMemoryError = status;
    return status;
}

HandleBlock* blockOf(Handle h) {
    return reinterpret_cast<HandleBlock*>(h);
}

Handle allocate(Size byteCount, bool clear) {
    if (byteCount < 0) {
        record(paramErr);
        return nullptr;
    }
    auto* block = static_cast<HandleBlock*>(std::malloc(sizeof(HandleBlock)));
    // Always reserve at least one byte so that an empty handle still has a master pointer.
    Ptr bytes = static_cast<Ptr>(clear ? std::calloc(1, byteCount ? byteCount : 1)
                                       : std::malloc(byteCount ? byteCount : 1));
    if (!block || !bytes) {
        std::free(block);
        std::free(bytes);
        record(memFullErr);
        return nullptr;
    }
    *block = HandleBlock{bytes, byteCount, byteCount ? byteCount : 1, false};
    record(noErr);
    return &block->masterPointer;
}

} // namespace

Handle NewHandle(Size byteCount) {
    return allocate(byteCount, false);
}

Handle NewHandleClear(Size byteCount) {
    return allocate(byteCount, true);
}

OSErr PtrToHand(const void* source, Handle* destination, long size) {
    if (!destination || (size > 0 && !source))
        return record(paramErr);
    Handle h = NewHandle(size);
    if (!h)
        return MemError();
    if (size > 0)
        std::memcpy(*h, source, static_cast<size_t>(size));
    *destination = h;
    return record(noErr);
}

Size GetHandleSize(Handle h) {
    if (!h) {
        record(nilHandleErr);
        return 0;
    }
    record(noErr);
    return blockOf(h)->size;
}

void SetHandleSize(Handle h, Size newSize) {
    if (!h) {
        record(nilHandleErr);
        return;
    }
    if (newSize < 0) {
        record(paramErr);
        return;
    }
    HandleBlock* block = blockOf(h);
    if (block->locked && newSize > block->size) {
        // A locked block may not move, and growing it would move it.
        record(memLockedErr);
        return;
    }
    if (newSize > block->capacity) {
        // Growing by half again at least keeps a handle that grows step by step (a list built
        // item by item) from being copied at every step.
        Size capacity = std::max(newSize, block->capacity + block->capacity / 2);
        Ptr grown = static_cast<Ptr>(std::realloc(block->masterPointer, capacity));
        if (!grown) {
            record(memFullErr);
            return;
        }
        block->masterPointer = grown;
        block->capacity = capacity;
    }
    block->size = newSize;
    record(noErr);
}

void HLock(Handle h) {
    if (!h) {
        record(nilHandleErr);
        return;
    }
    blockOf(h)->locked = true;
    record(noErr);
}

void HUnlock(Handle h) {
    if (!h) {
        record(nilHandleErr);
        return;
    }
    blockOf(h)->locked = false;
    record(noErr);
}

void DisposeHandle(Handle h) {
    if (!h) {
        record(noErr);
        return;
    }
    HandleBlock* block = blockOf(h);
    std::free(block->masterPointer);
    std::free(block);
    record(noErr);
}

OSErr MemError() {
    return lastMemoryError;
}

Ptr NewPtr(Size byteCount) {
    if (byteCount < 0) {
        record(paramErr);
        return nullptr;
    }
    Ptr p = static_cast<Ptr>(std::malloc(byteCount ? byteCount : 1));
    record(p ? noErr : memFullErr);
    return p;
}

void DisposePtr(Ptr p) {
    std::free(p);
    record(noErr);
}
