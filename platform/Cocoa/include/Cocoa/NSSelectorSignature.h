// How the arguments of a selector travel between the sender and the receiver's registered
// method. Both sides are reduced to one canonical shape, so that a method declared with the
// receiver's precise types answers a sender that holds more general ones, as a message send
// would: any object pointer travels as NSObject*, any integer as NSInteger, any other pointer
// as void*, strings as QString; everything else as its own value type.
#pragma once

#include "Cocoa/NSObjCRuntime.h"

#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>

class NSObject;

namespace NSSelectorSignature {

template <typename T> struct Canonical { using Type = std::remove_cvref_t<T>; };
template <typename T> struct Canonical<T*> {
    using Type = std::conditional_t<
        std::is_base_of_v<NSObject, std::remove_cv_t<T>>, NSObject*,
        std::conditional_t<std::is_same_v<std::remove_cv_t<T>, char>, QString, void*>>;
};
template <typename T> struct Canonical<std::shared_ptr<T>> { using Type = NSObject*; };
template <std::integral T> struct Canonical<T> { using Type = NSInteger; };
template <typename T>
requires std::is_enum_v<T>
struct Canonical<T> {
    using Type = NSInteger;
};
template <std::floating_point T> struct Canonical<T> { using Type = double; };

template <typename T> using CanonicalType = typename Canonical<std::decay_t<T>>::Type;

// The sender's argument in its canonical shape.
template <typename T> CanonicalType<T> toCanonical(T&& value) {
    using Plain = std::decay_t<T>;
    using Target = CanonicalType<T>;
    if constexpr (std::is_pointer_v<Plain> && std::is_same_v<Target, NSObject*>)
        return const_cast<NSObject*>(static_cast<const NSObject*>(value));
    else if constexpr (std::is_pointer_v<Plain> && std::is_same_v<Target, void*>)
        return const_cast<void*>(static_cast<const void*>(value));
    else if constexpr (std::is_same_v<Target, NSObject*>)
        return value.get();
    else
        return Target(std::forward<T>(value));
}

// The receiver's parameter recovered from its canonical shape; nothing when an object is not of
// the class the receiver declared.
template <typename Parameter>
std::optional<std::remove_cvref_t<Parameter>> fromCanonical(CanonicalType<Parameter> value) {
    using Plain = std::remove_cvref_t<Parameter>;
    if constexpr (std::is_same_v<CanonicalType<Parameter>, NSObject*> && std::is_pointer_v<Plain>) {
        if (!value)
            return Plain(nullptr);
        auto* object = dynamic_cast<Plain>(value);
        if (!object)
            return std::nullopt;
        return object;
    } else if constexpr (std::is_same_v<CanonicalType<Parameter>, void*>) {
        return static_cast<Plain>(value);
    } else {
        return static_cast<Plain>(value);
    }
}

} // namespace NSSelectorSignature
