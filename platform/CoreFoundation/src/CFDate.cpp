/*
 * Wraps an absolute time, held as a floating-point number of seconds, in an immutable runtime
 * object that compares by exact value.
 */
#include "CoreFoundation/CFDate.h"
#include "CFRuntime.h"

#include <cmath>
#include <ctime>

namespace CF {
namespace {

class Date final : public Object {
  public:
    explicit Date(CFAbsoluteTime at) : at(at) {}
    TypeID typeID() const override { return TypeID::Date; }
    bool equals(const Object& other) const override {
        return at == static_cast<const Date&>(other).at;
    }
    CFHashCode hash() const override { return static_cast<CFHashCode>(at); }
    std::string description() const override { return std::to_string(at); }
    CFAbsoluteTime at;
};

} // namespace
} // namespace CF

CFTypeID CFDateGetTypeID() {
    return static_cast<CFTypeID>(CF::TypeID::Date);
}

CFDateRef CFDateCreate(CFAllocatorRef, CFAbsoluteTime at) {
    return CF::toRef<CFDateRef>(new CF::Date(at));
}

// Without a date the result is 0, which is also a valid time, so a caller that must tell them
// apart has to check the reference first.
CFAbsoluteTime CFDateGetAbsoluteTime(CFDateRef date) {
    auto* d = CF::as<CF::Date>(date, CF::TypeID::Date);
    return d ? d->at : 0;
}
