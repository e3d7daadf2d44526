/*
 * Implements arrays as a vector of untyped pointers together with a value policy, which decides
 * how an element is held, dropped, compared and described. Creation functions turn the caller's
 * callbacks into a policy and fill the vector through one shared helper. Every public function
 * first converts its reference to the internal object and treats a null or foreign reference as an
 * empty or absent array. Mutating functions go through a stricter conversion that also refuses
 * immutable arrays, so such calls do nothing.
 */
#include "CFRuntime.h"
#include "Collections.h"

#include <vector>

namespace CF {
namespace {

class Array final : public Object {
  public:
    Array(ValuePolicy policy, bool isMutable) : policy(policy), isMutable(isMutable) {}
    // Balances the hold made when each element was added.
    ~Array() override {
        for (const void* value : values)
            policy.drop(value);
    }
    TypeID typeID() const override { return TypeID::Array; }
    // The cast is unchecked: the caller must already know that other is an array too. Elements are
    // compared in order with this array's policy; the other array's policy plays no part.
    bool equals(const Object& other) const override {
        auto& o = static_cast<const Array&>(other);
        if (values.size() != o.values.size())
            return false;
        for (size_t i = 0; i < values.size(); ++i)
            if (!policy.same(values[i], o.values[i]))
                return false;
        return true;
    }
    // Equal arrays have equal sizes, so the size is a valid hash, though arrays such as (1, 2) and
    // (3, 4) collide. The hash of a mutable array changes as it grows or shrinks.
    CFHashCode hash() const override { return values.size(); }
    std::string description() const override {
        std::string text = "(";
        for (size_t i = 0; i < values.size(); ++i) {
            if (i)
                text += ", ";
            // Only a policy that retains its values is taken to hold objects; other elements may
            // be plain integers or pointers, on which calling description() would crash.
            text += policy.retain ? CF::object(values[i])->description() : "<value>";
        }
        return text + ")";
    }

    ValuePolicy policy;
    bool isMutable;
    std::vector<const void*> values;
};

const Array* array(CFArrayRef ref) {
    return as<Array>(ref, TypeID::Array);
}

Array* mutableArray(CFMutableArrayRef ref) {
    const Array* a = array(ref);
    return a && a->isMutable ? const_cast<Array*>(a) : nullptr;
}

CFMutableArrayRef make(ValuePolicy policy, bool isMutable, const void** values, CFIndex count) {
    auto* a = new Array(policy, isMutable);
    // With a count of 0 the loop never reads values, which may then be null.
    for (CFIndex i = 0; i < count; ++i)
        a->values.push_back(policy.hold(values[i]));
    return const_cast<CFMutableArrayRef>(toRef<CFArrayRef>(a));
}

} // namespace
} // namespace CF

CFTypeID CFArrayGetTypeID() {
    return static_cast<CFTypeID>(CF::TypeID::Array);
}

CFArrayRef CFArrayCreate(CFAllocatorRef, const void** values, CFIndex numValues,
                         const CFArrayCallBacks* callBacks) {
    if (numValues < 0 || (numValues > 0 && !values))
        return nullptr;
    return CF::make(CF::ValuePolicy::from(callBacks), false, values, numValues);
}

CFArrayRef CFArrayCreateCopy(CFAllocatorRef, CFArrayRef array) {
    const CF::Array* a = CF::array(array);
    if (!a)
        return nullptr;
    // The copy is immutable even when the source is mutable, and it takes its own hold on each
    // element, so later changes to the source do not reach it.
    return CF::make(a->policy, false, const_cast<const void**>(a->values.data()),
                    static_cast<CFIndex>(a->values.size()));
}

// The capacity argument is ignored; the array grows as needed.
CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef, CFIndex, const CFArrayCallBacks* callBacks) {
    return CF::make(CF::ValuePolicy::from(callBacks), true, nullptr, 0);
}

CFIndex CFArrayGetCount(CFArrayRef array) {
    const CF::Array* a = CF::array(array);
    return a ? static_cast<CFIndex>(a->values.size()) : 0;
}

// The element still belongs to the array: a caller that keeps it beyond the array's life or the
// element's removal must retain it.
const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index) {
    const CF::Array* a = CF::array(array);
    if (!a || index < 0 || static_cast<size_t>(index) >= a->values.size())
        return nullptr;
    return a->values[static_cast<size_t>(index)];
}

void CFArrayAppendValue(CFMutableArrayRef array, const void* value) {
    CF::Array* a = CF::mutableArray(array);
    if (a)
        a->values.push_back(a->policy.hold(value));
}

void CFArrayRemoveValueAtIndex(CFMutableArrayRef array, CFIndex index) {
    CF::Array* a = CF::mutableArray(array);
    if (!a || index < 0 || static_cast<size_t>(index) >= a->values.size())
        return;
    // The element leaves the vector before it is dropped, because dropping may destroy it and the
    // array must not hold a dead pointer at that moment.
    const void* old = a->values[static_cast<size_t>(index)];
    a->values.erase(a->values.begin() + index);
    a->policy.drop(old);
}
