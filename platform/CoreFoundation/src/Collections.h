// What arrays and dictionaries do with the values they hold, by their callbacks.
#pragma once

#include "CoreFoundation/CFArray.h"
#include "CoreFoundation/CFDictionary.h"

namespace CF {

// The callbacks of one collection's values (or keys), copied from whatever the caller gave;
// null callbacks hold raw pointers and compare them by identity.
struct ValuePolicy {
    const void* (*retain)(CFAllocatorRef, const void*) = nullptr;
    void (*release)(CFAllocatorRef, const void*) = nullptr;
    Boolean (*equal)(const void*, const void*) = nullptr;
    CFHashCode (*hash)(const void*) = nullptr;

    static ValuePolicy from(const CFArrayCallBacks* callBacks);
    static ValuePolicy from(const CFDictionaryKeyCallBacks* callBacks);
    static ValuePolicy from(const CFDictionaryValueCallBacks* callBacks);

    const void* hold(const void* value) const { return retain ? retain(nullptr, value) : value; }
    void drop(const void* value) const {
        if (release)
            release(nullptr, value);
    }
    bool same(const void* a, const void* b) const { return equal ? equal(a, b) : a == b; }
    CFHashCode hashOf(const void* value) const {
        return hash ? hash(value) : reinterpret_cast<CFHashCode>(value);
    }
};

const void* retainCallBack(CFAllocatorRef, const void* value);
void releaseCallBack(CFAllocatorRef, const void* value);
CFStringRef describeCallBack(const void* value);
Boolean equalCallBack(const void* a, const void* b);
CFHashCode hashCallBack(const void* value);

} // namespace CF
