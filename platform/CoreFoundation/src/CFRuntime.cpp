/*
 * Implements what all Core Foundation objects share: reference counting, type identity, equality,
 * hashing and descriptions. The C functions turn a reference into its Object and forward to it,
 * dealing with null themselves. Object only keeps the count; CFRelease does the deleting when
 * release() reports that the last reference is gone. Classes defined elsewhere get their type IDs
 * from a registry guarded by a mutex.
 */
#include "CFRuntime.h"
#include "CoreFoundation/CFString.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace CF {

namespace {

// Names of the registered classes, by type ID minus FirstRegistered. Never destroyed, so a
// late static destructor can still describe a type.
std::vector<std::string>& registeredNames() {
    static auto* names = new std::vector<std::string>;
    return *names;
}

// Guards registeredNames(), which does no locking of its own, so take this before calling it.
std::mutex& registryMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

} // namespace

TypeID registerTypeID(const char* className) {
    std::lock_guard lock(registryMutex());
    registeredNames().emplace_back(className);
    // The first class gets FirstRegistered itself, the second FirstRegistered + 1. Names aren't
    // checked for duplicates: registering one twice gives two IDs.
    return static_cast<TypeID>(static_cast<CFTypeID>(TypeID::FirstRegistered) +
                               registeredNames().size() - 1);
}

std::string Object::description() const {
    // Large enough for the longest result: 17 fixed characters, an 18-character 64-bit pointer and
    // a 20-digit type make 55.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "<CFType %p [type %lu]>", static_cast<const void*>(this),
                  static_cast<unsigned long>(typeID()));
    return buffer;
}

void Object::retain() const {
    if (!mImmortal)
        mRetainCount.fetch_add(1, std::memory_order_relaxed);
}

bool Object::release() const {
    if (mImmortal)
        return false;
    // True for just the one caller that takes the count from 1 to 0. The acquire-release order
    // makes other threads' earlier writes visible before that caller deletes the object.
    return mRetainCount.fetch_sub(1, std::memory_order_acq_rel) == 1;
}

CFIndex Object::retainCount() const {
    return mImmortal ? 0x7fffffff : mRetainCount.load();
}

namespace {

class Null final : public Object {
  public:
    // Shared by the whole process, so unbalanced releases must not destroy it.
    Null() { makeImmortal(); }
    TypeID typeID() const override { return TypeID::Null; }
    std::string description() const override { return "<CFNull>"; }
};

} // namespace

} // namespace CF

const CFNullRef kCFNull = CF::toRef<CFNullRef>(new CF::Null);

CFTypeRef CFRetain(CFTypeRef ref) {
    if (ref)
        CF::object(ref)->retain();
    return ref;
}

void CFRelease(CFTypeRef ref) {
    if (!ref)
        return;
    const CF::Object* object = CF::object(ref);
    if (object->release())
        delete object;
}

CFIndex CFGetRetainCount(CFTypeRef ref) {
    return ref ? CF::object(ref)->retainCount() : 0;
}

CFTypeID CFGetTypeID(CFTypeRef ref) {
    return ref ? static_cast<CFTypeID>(CF::object(ref)->typeID()) : 0;
}

Boolean CFEqual(CFTypeRef a, CFTypeRef b) {
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    const CF::Object* left = CF::object(a);
    const CF::Object* right = CF::object(b);
    // Types are compared first, so equals() is only handed an object of its own type.
    return left->typeID() == right->typeID() && left->equals(*right);
}

CFHashCode CFHash(CFTypeRef ref) {
    return ref ? CF::object(ref)->hash() : 0;
}

CFStringRef CFCopyDescription(CFTypeRef ref) {
    if (!ref)
        return nullptr;
    std::string text = CF::object(ref)->description();
    return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(text.data()),
                                   static_cast<CFIndex>(text.size()), kCFStringEncodingUTF8, false);
}

CFStringRef CFCopyTypeIDDescription(CFTypeID typeID) {
    // Indexed directly by type ID, so the entries must keep the order of the TypeID values; entry
    // 0 matches the 0 that CFGetTypeID returns for null.
    static const char* const names[] = {"",
                                        "CFNull",
                                        "CFString",
                                        "CFData",
                                        "CFNumber",
                                        "CFBoolean",
                                        "CFArray",
                                        "CFDictionary",
                                        "CFURL",
                                        "CFUUID",
                                        "CFDate",
                                        "CFBundle",
                                        "CFNotificationCenter"};
    if (typeID < sizeof names / sizeof names[0])
        return CFStringCreateWithCString(nullptr, names[typeID], kCFStringEncodingUTF8);
    const auto first = static_cast<CFTypeID>(CF::TypeID::FirstRegistered);
    std::lock_guard lock(CF::registryMutex());
    // Testing against first beforehand keeps the unsigned subtraction from wrapping. With two
    // classes registered, first + 1 is the last ID that has a name.
    if (typeID < first || typeID - first >= CF::registeredNames().size())
        return nullptr;
    // Still under the lock, since a registration on another thread could move the strings while
    // this one is being read.
    return CFStringCreateWithCString(nullptr, CF::registeredNames()[typeID - first].c_str(),
                                     kCFStringEncodingUTF8);
}

void CFShow(CFTypeRef ref) {
    if (!ref) {
        std::puts("(null)");
        return;
    }
    std::puts(CF::object(ref)->description().c_str());
}
