/*
 * Implements CFDictionary as a hash map of raw pointers whose hashing, comparison and ownership
 * follow two policies built from the caller's callbacks. The C functions resolve the reference
 * first and then work on the map, with writes going through a check of the mutable flag. Creation
 * and copying fill even an immutable dictionary through the same set method, before the reference
 * is handed out.
 */
#include "CFRuntime.h"
#include "Collections.h"

#include <unordered_map>
#include <vector>

namespace CF {
namespace {

class Dictionary final : public Object {
  public:
    // The map's hasher and comparer point at this object's own keyPolicy, so the policies must be
    // declared before entries and the object must stay at one address.
    Dictionary(ValuePolicy keys, ValuePolicy values, bool isMutable)
        : keyPolicy(keys), valuePolicy(values), isMutable(isMutable),
          entries(0, Hasher{&keyPolicy}, Equality{&keyPolicy}) {}
    ~Dictionary() override { clear(); }

    TypeID typeID() const override { return TypeID::Dictionary; }
    // Keys are unique within a map, so equal counts plus a match for each key here prove that the
    // other side has no extra keys.
    bool equals(const Object& other) const override {
        auto& o = static_cast<const Dictionary&>(other);
        if (entries.size() != o.entries.size())
            return false;
        for (auto& [key, value] : entries) {
            auto found = o.entries.find(key);
            if (found == o.entries.end() || !valuePolicy.same(value, found->second))
                return false;
        }
        return true;
    }
    // Equal dictionaries have equal counts, so this agrees with equals whatever the iteration
    // order. Dictionaries of the same size all collide.
    CFHashCode hash() const override { return entries.size(); }
    std::string description() const override {
        std::string text = "{";
        bool first = true;
        for (auto& [key, value] : entries) {
            if (!first)
                text += "; ";
            first = false;
            // Without a retain in the policy the pointer may be any plain value, so it is not
            // treated as an object and a placeholder is printed.
            text += keyPolicy.retain ? CF::object(key)->description() : "<key>";
            text += " = ";
            text += valuePolicy.retain ? CF::object(value)->description() : "<value>";
        }
        return text + "}";
    }

    void set(const void* key, const void* value) {
        auto found = entries.find(key);
        if (found != entries.end()) {
            const void* old = found->second;
            // The new value is held before the old one is dropped, because both may be the same
            // object and dropping first could destroy it. The key already stored stays, and the
            // one passed in is not held.
            found->second = valuePolicy.hold(value);
            valuePolicy.drop(old);
            return;
        }
        entries.emplace(keyPolicy.hold(key), valuePolicy.hold(value));
    }
    void remove(const void* key) {
        auto found = entries.find(key);
        if (found == entries.end())
            return;
        // Both pointers are saved because erase invalidates the iterator. The drops come last,
        // since the map may still need to hash or compare the key while erasing.
        const void* oldKey = found->first;
        const void* oldValue = found->second;
        entries.erase(found);
        keyPolicy.drop(oldKey);
        valuePolicy.drop(oldValue);
    }
    void clear() {
        // Entries are moved out first, so code that runs during a drop finds this dictionary
        // already empty. The clear is needed because a moved-from map has no guaranteed content.
        auto old = std::move(entries);
        entries.clear();
        for (auto& [key, value] : old) {
            keyPolicy.drop(key);
            valuePolicy.drop(value);
        }
    }

    struct Hasher {
        const ValuePolicy* policy;
        size_t operator()(const void* key) const { return policy->hashOf(key); }
    };
    struct Equality {
        const ValuePolicy* policy;
        bool operator()(const void* a, const void* b) const { return policy->same(a, b); }
    };

    ValuePolicy keyPolicy;
    ValuePolicy valuePolicy;
    bool isMutable;
    std::unordered_map<const void*, const void*, Hasher, Equality> entries;
};

const Dictionary* dictionary(CFDictionaryRef ref) {
    return as<Dictionary>(ref, TypeID::Dictionary);
}

Dictionary* mutableDictionary(CFMutableDictionaryRef ref) {
    const Dictionary* d = dictionary(ref);
    return d && d->isMutable ? const_cast<Dictionary*>(d) : nullptr;
}

CFMutableDictionaryRef make(ValuePolicy keys, ValuePolicy values, bool isMutable) {
    return const_cast<CFMutableDictionaryRef>(
        toRef<CFDictionaryRef>(new Dictionary(keys, values, isMutable)));
}

// The source must not be null. Its policies are copied too, so set holds each key and value again
// for the new dictionary.
CFMutableDictionaryRef copy(const Dictionary* source, bool isMutable) {
    CFMutableDictionaryRef result = make(source->keyPolicy, source->valuePolicy, isMutable);
    // Uses dictionary() and a cast because mutableDictionary() would refuse an immutable result.
    auto* target = const_cast<Dictionary*>(dictionary(result));
    for (auto& [key, value] : source->entries)
        target->set(key, value);
    return result;
}

} // namespace
} // namespace CF

CFTypeID CFDictionaryGetTypeID() {
    return static_cast<CFTypeID>(CF::TypeID::Dictionary);
}

CFDictionaryRef CFDictionaryCreate(CFAllocatorRef, const void** keys, const void** values,
                                   CFIndex numValues, const CFDictionaryKeyCallBacks* keyCallBacks,
                                   const CFDictionaryValueCallBacks* valueCallBacks) {
    if (numValues < 0 || (numValues > 0 && (!keys || !values)))
        return nullptr;
    CFMutableDictionaryRef result =
        CF::make(CF::ValuePolicy::from(keyCallBacks), CF::ValuePolicy::from(valueCallBacks), false);
    auto* d = const_cast<CF::Dictionary*>(CF::dictionary(result));
    // For a repeated key the last value wins: the pairs a=1, a=2 leave one entry, a=2.
    for (CFIndex i = 0; i < numValues; ++i)
        d->set(keys[i], values[i]);
    return result;
}

CFDictionaryRef CFDictionaryCreateCopy(CFAllocatorRef, CFDictionaryRef dictionary) {
    const CF::Dictionary* d = CF::dictionary(dictionary);
    return d ? CF::copy(d, false) : nullptr;
}

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex,
                                                 const CFDictionaryKeyCallBacks* keyCallBacks,
                                                 const CFDictionaryValueCallBacks* valueCallBacks) {
    return CF::make(CF::ValuePolicy::from(keyCallBacks), CF::ValuePolicy::from(valueCallBacks),
                    true);
}

CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary) {
    const CF::Dictionary* d = CF::dictionary(dictionary);
    return d ? static_cast<CFIndex>(d->entries.size()) : 0;
}

// The output is written only when the key is found, and value may be null for a pure presence
// test.
Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef dictionary, const void* key,
                                      const void** value) {
    const CF::Dictionary* d = CF::dictionary(dictionary);
    if (!d)
        return false;
    auto found = d->entries.find(key);
    if (found == d->entries.end())
        return false;
    if (value)
        *value = found->second;
    return true;
}

// Null means either an absent key or a stored null; CFDictionaryGetValueIfPresent tells them
// apart.
const void* CFDictionaryGetValue(CFDictionaryRef dictionary, const void* key) {
    const void* value = nullptr;
    CFDictionaryGetValueIfPresent(dictionary, key, &value);
    return value;
}

// Each array passed must have room for CFDictionaryGetCount entries. Index i in both arrays
// belongs to the same pair, the order is the map's own, and nothing is retained for the caller.
void CFDictionaryGetKeysAndValues(CFDictionaryRef dictionary, const void** keys,
                                  const void** values) {
    const CF::Dictionary* d = CF::dictionary(dictionary);
    if (!d)
        return;
    size_t i = 0;
    for (auto& [key, value] : d->entries) {
        if (keys)
            keys[i] = key;
        if (values)
            values[i] = value;
        ++i;
    }
}

void CFDictionaryApplyFunction(CFDictionaryRef dictionary, CFDictionaryApplierFunction applier,
                               void* context) {
    const CF::Dictionary* d = CF::dictionary(dictionary);
    if (!d || !applier)
        return;
    // The applier runs during iteration over the live map, so it must not add or remove entries in
    // this dictionary.
    for (auto& [key, value] : d->entries)
        applier(key, value, context);
}

void CFDictionarySetValue(CFMutableDictionaryRef dictionary, const void* key, const void* value) {
    CF::Dictionary* d = CF::mutableDictionary(dictionary);
    if (d)
        d->set(key, value);
}

void CFDictionaryRemoveValue(CFMutableDictionaryRef dictionary, const void* key) {
    CF::Dictionary* d = CF::mutableDictionary(dictionary);
    if (d)
        d->remove(key);
}
