/*
 * Connects collections to the ownership and comparison of their values. The functions at the top
 * adapt the CF runtime calls to the callback signatures, and the constant tables at the end offer
 * them to callers. ValuePolicy::from reduces any of the three callback structures to one form that
 * collections can use alike.
 */
#include "Collections.h"

namespace CF {

const void* retainCallBack(CFAllocatorRef, const void* value) {
    return CFRetain(value);
}
void releaseCallBack(CFAllocatorRef, const void* value) {
    CFRelease(value);
}
CFStringRef describeCallBack(const void* value) {
    return CFCopyDescription(value);
}
Boolean equalCallBack(const void* a, const void* b) {
    return CFEqual(a, b);
}
CFHashCode hashCallBack(const void* value) {
    return CFHash(value);
}

// Copies the function pointers, so the caller's structure needn't outlive the call. Arrays have no
// hash callback, which leaves hashOf to use the pointer value.
ValuePolicy ValuePolicy::from(const CFArrayCallBacks* callBacks) {
    if (!callBacks)
        return {};
    return {callBacks->retain, callBacks->release, callBacks->equal, nullptr};
}

// Only keys carry a hash; it must agree with equal, or equal keys could be looked up under
// different hashes.
ValuePolicy ValuePolicy::from(const CFDictionaryKeyCallBacks* callBacks) {
    if (!callBacks)
        return {};
    return {callBacks->retain, callBacks->release, callBacks->equal, callBacks->hash};
}

ValuePolicy ValuePolicy::from(const CFDictionaryValueCallBacks* callBacks) {
    if (!callBacks)
        return {};
    return {callBacks->retain, callBacks->release, callBacks->equal, nullptr};
}

} // namespace CF

// The leading 0 is the structure's version.
const CFArrayCallBacks kCFTypeArrayCallBacks = {0, CF::retainCallBack, CF::releaseCallBack,
                                                CF::describeCallBack, CF::equalCallBack};
const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {0,
                                                                CF::retainCallBack,
                                                                CF::releaseCallBack,
                                                                CF::describeCallBack,
                                                                CF::equalCallBack,
                                                                CF::hashCallBack};
// Keys are immutable strings here, so retaining them is as good as copying.
const CFDictionaryKeyCallBacks kCFCopyStringDictionaryKeyCallBacks = kCFTypeDictionaryKeyCallBacks;
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {
    0, CF::retainCallBack, CF::releaseCallBack, CF::describeCallBack, CF::equalCallBack};
