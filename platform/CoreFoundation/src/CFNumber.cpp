/*
 * Implements CFNumber and the two CFBoolean constants. A number keeps the type it was created with
 * and stores its value both as a 64-bit integer and as a double; the type decides which of the two
 * is authoritative. Creation fills both forms, and reading converts to the requested type and
 * reports whether the value survived the conversion.
 */
#include "CoreFoundation/CFNumber.h"
#include "CFRuntime.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace CF {
namespace {

bool isFloatType(CFNumberType type) {
    return type == kCFNumberFloat32Type || type == kCFNumberFloat64Type ||
           type == kCFNumberFloatType || type == kCFNumberDoubleType ||
           type == kCFNumberCGFloatType;
}

// Size in bytes of an integer type. Zero means the type is not a known integer type, which callers
// treat as failure.
size_t integerWidth(CFNumberType type) {
    switch (type) {
    case kCFNumberSInt8Type:
    case kCFNumberCharType:
        return 1;
    case kCFNumberSInt16Type:
    case kCFNumberShortType:
        return 2;
    case kCFNumberSInt32Type:
    case kCFNumberIntType:
        return 4;
    case kCFNumberSInt64Type:
    case kCFNumberLongType:
    case kCFNumberLongLongType:
    case kCFNumberCFIndexType:
    case kCFNumberNSIntegerType:
        return 8;
    default:
        return 0;
    }
}

class Number final : public Object {
  public:
    Number(CFNumberType type, SInt64 integer, double real)
        : type(type), integer(integer), real(real) {}
    TypeID typeID() const override { return TypeID::Number; }
    // One floating-point side is enough to compare as doubles, so integer 3 equals 3.0. Two
    // integers are compared as integers, because doubles cannot tell 2^53 from 2^53 + 1.
    bool equals(const Object& other) const override {
        auto& o = static_cast<const Number&>(other);
        return isFloat() || o.isFloat() ? asDouble() == o.asDouble() : integer == o.integer;
    }
    // Uses the integer form for floats too, so 3 and 3.0, which compare equal, both hash to 3. The
    // values 3.2 and 3.7 land there as well.
    CFHashCode hash() const override { return static_cast<CFHashCode>(integer); }
    std::string description() const override {
        if (!isFloat())
            return std::to_string(integer);
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%g", real);
        return buffer;
    }
    bool isFloat() const { return isFloatType(type); }
    double asDouble() const { return isFloat() ? real : static_cast<double>(integer); }

    CFNumberType type;
    SInt64 integer;
    double real;
};

class BooleanObject final : public Object {
  public:
    // The instances are shared constants, so a caller's extra release must not destroy them.
    explicit BooleanObject(bool value) : value(value) { makeImmortal(); }
    TypeID typeID() const override { return TypeID::Boolean; }
    std::string description() const override { return value ? "true" : "false"; }
    bool value;
};

const Number* number(CFNumberRef ref) {
    return as<Number>(ref, TypeID::Number);
}

// Writes the narrowed value even when it does not fit, and reports that through the result: 300
// stored as SInt8 writes 44 and returns false. The copy by memcpy puts no alignment demand on out.
template <typename T> bool storeInteger(SInt64 value, void* out) {
    bool fits = value >= std::numeric_limits<T>::min() && value <= std::numeric_limits<T>::max();
    T narrowed = static_cast<T>(value);
    std::memcpy(out, &narrowed, sizeof narrowed);
    return fits;
}

} // namespace
} // namespace CF

const CFBooleanRef kCFBooleanTrue = CF::toRef<CFBooleanRef>(new CF::BooleanObject(true));
const CFBooleanRef kCFBooleanFalse = CF::toRef<CFBooleanRef>(new CF::BooleanObject(false));

CFTypeID CFBooleanGetTypeID() {
    return static_cast<CFTypeID>(CF::TypeID::Boolean);
}

// False also covers a reference that is not a boolean.
Boolean CFBooleanGetValue(CFBooleanRef boolean) {
    auto* b = CF::as<CF::BooleanObject>(boolean, CF::TypeID::Boolean);
    return b && b->value;
}

CFTypeID CFNumberGetTypeID() {
    return static_cast<CFTypeID>(CF::TypeID::Number);
}

// The type tells how many bytes are read from valuePtr, so it must match the variable behind the
// pointer. A null pointer or an unknown type gives null.
CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* valuePtr) {
    if (!valuePtr)
        return nullptr;
    SInt64 integer = 0;
    double real = 0;
    switch (type) {
    case kCFNumberFloat32Type:
    case kCFNumberFloatType: {
        float value;
        std::memcpy(&value, valuePtr, sizeof value);
        real = value;
        integer = static_cast<SInt64>(value);
        break;
    }
    case kCFNumberFloat64Type:
    case kCFNumberDoubleType:
    case kCFNumberCGFloatType:
        std::memcpy(&real, valuePtr, sizeof real);
        // Infinity and NaN have no integer form, so 0 is stored for them while real keeps the
        // value.
        integer = std::isfinite(real) ? static_cast<SInt64>(real) : 0;
        break;
    default:
        // Types of the same width share one read. Going through a signed variable of that width
        // extends the sign, so a 16-bit -1 becomes a 64-bit -1.
        switch (CF::integerWidth(type)) {
        case 1:
            integer = *static_cast<const SInt8*>(valuePtr);
            break;
        case 2: {
            SInt16 value;
            std::memcpy(&value, valuePtr, sizeof value);
            integer = value;
            break;
        }
        case 4: {
            SInt32 value;
            std::memcpy(&value, valuePtr, sizeof value);
            integer = value;
            break;
        }
        case 8:
            std::memcpy(&integer, valuePtr, sizeof integer);
            break;
        default:
            return nullptr;
        }
        real = static_cast<double>(integer);
    }
    return CF::toRef<CFNumberRef>(new CF::Number(type, integer, real));
}

Boolean CFNumberIsFloatType(CFNumberRef number) {
    const CF::Number* n = CF::number(number);
    return n && n->isFloat();
}

// A false result does not mean that nothing was written: a rounded or truncated value may be in
// valuePtr.
Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* valuePtr) {
    const CF::Number* n = CF::number(number);
    if (!n || !valuePtr)
        return false;
    if (CF::isFloatType(type)) {
        double value = n->asDouble();
        if (type == kCFNumberFloat32Type || type == kCFNumberFloatType) {
            float narrowed = static_cast<float>(value);
            std::memcpy(valuePtr, &narrowed, sizeof narrowed);
            // Widening the float again shows whether precision was lost: 0.5 returns true, while a
            // double 0.1 writes the nearest float and returns false.
            return static_cast<double>(narrowed) == value;
        }
        std::memcpy(valuePtr, &value, sizeof value);
        return true;
    }
    // A fraction makes the conversion inexact: 3.7 read as SInt32 writes 3 and returns false,
    // while 4.0 writes 4 and returns true.
    bool exact = !n->isFloat() || std::trunc(n->real) == n->real;
    SInt64 value = n->integer;
    bool fits;
    switch (CF::integerWidth(type)) {
    case 1:
        fits = CF::storeInteger<SInt8>(value, valuePtr);
        break;
    case 2:
        fits = CF::storeInteger<SInt16>(value, valuePtr);
        break;
    case 4:
        fits = CF::storeInteger<SInt32>(value, valuePtr);
        break;
    case 8:
        fits = CF::storeInteger<SInt64>(value, valuePtr);
        break;
    default:
        // An unsupported type leaves valuePtr untouched.
        return false;
    }
    return fits && exact;
}
