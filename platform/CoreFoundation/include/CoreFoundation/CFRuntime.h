// The object model behind every Core Foundation reference. Frameworks built on Core Foundation
// derive their own object classes from CF::Object, with a type ID from registerTypeID, so that
// CFRetain, CFRelease, CFGetTypeID and CFShow work on their references too.
#pragma once

#include "CoreFoundation/CFBase.h"

#include <atomic>
#include <string>

namespace CF {

enum class TypeID : CFTypeID {
    Null = 1,
    String,
    Data,
    Number,
    Boolean,
    Array,
    Dictionary,
    URL,
    UUID,
    Date,
    Bundle,
    NotificationCenter,
    // Type IDs handed out by registerTypeID start here.
    FirstRegistered = 64,
};

// A new type ID for an object class of another framework, named for CFCopyTypeIDDescription.
TypeID registerTypeID(const char* className);

class Object {
  public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    virtual TypeID typeID() const = 0;
    virtual bool equals(const Object& other) const { return this == &other; }
    virtual CFHashCode hash() const { return reinterpret_cast<CFHashCode>(this); }
    // What %@ and CFShow print.
    virtual std::string description() const;

    void retain() const;
    // Returns true when this was the last reference.
    bool release() const;
    CFIndex retainCount() const;

    // Constant objects (CFSTR strings, booleans, constant UUIDs) live for the whole process.
    void makeImmortal() { mImmortal = true; }

  private:
    mutable std::atomic<CFIndex> mRetainCount{1};
    bool mImmortal{false};
};

inline const Object* object(CFTypeRef ref) {
    return static_cast<const Object*>(ref);
}

template <typename Concrete> const Concrete* as(CFTypeRef ref, TypeID expected) {
    if (!ref || object(ref)->typeID() != expected)
        return nullptr;
    return static_cast<const Concrete*>(object(ref));
}

// Hands a freshly made object to a caller as a reference of the public type.
template <typename Ref, typename Concrete> Ref toRef(Concrete* concrete) {
    return static_cast<Ref>(static_cast<const void*>(static_cast<const Object*>(concrete)));
}

} // namespace CF
