/*
 * Stores a CFData as a byte vector inside a runtime object. The same class serves immutable and
 * mutable data, told apart by a flag fixed at creation. The C functions first resolve their
 * reference, and when that yields nothing they return an empty result or leave the data alone.
 */
#include "CoreFoundation/CFData.h"
#include "CFRuntime.h"

#include <cstring>
#include <vector>

namespace CF {
namespace {

class Data final : public Object {
  public:
    Data(std::vector<UInt8> bytes, bool isMutable)
        : bytes(std::move(bytes)), isMutable(isMutable) {}
    TypeID typeID() const override { return TypeID::Data; }
    // The cast is unchecked, so the caller must already know that both objects are Data.
    bool equals(const Object& other) const override {
        return bytes == static_cast<const Data&>(other).bytes;
    }
    CFHashCode hash() const override {
        return std::hash<std::string_view>{}(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    std::string description() const override {
        return "<CFData " + std::to_string(bytes.size()) + " bytes>";
    }

    std::vector<UInt8> bytes;
    bool isMutable;
};

const Data* data(CFDataRef ref) {
    return as<Data>(ref, TypeID::Data);
}

// Gives null for immutable data as well, so the writing functions below silently ignore it.
Data* mutableData(CFMutableDataRef ref) {
    const Data* d = data(ref);
    return d && d->isMutable ? const_cast<Data*>(d) : nullptr;
}

CFMutableDataRef makeData(std::vector<UInt8> bytes, bool isMutable) {
    return const_cast<CFMutableDataRef>(toRef<CFDataRef>(new Data(std::move(bytes), isMutable)));
}

} // namespace
} // namespace CF

CFTypeID CFDataGetTypeID() {
    return static_cast<CFTypeID>(CF::TypeID::Data);
}

CFDataRef CFDataCreate(CFAllocatorRef, const UInt8* bytes, CFIndex length) {
    if (length < 0 || (length > 0 && !bytes))
        return nullptr;
    return CF::makeData(std::vector<UInt8>(bytes, bytes + length), false);
}

// The capacity argument is ignored, and without a source the copy starts empty.
CFMutableDataRef CFDataCreateMutableCopy(CFAllocatorRef, CFIndex, CFDataRef data) {
    const CF::Data* d = CF::data(data);
    return CF::makeData(d ? d->bytes : std::vector<UInt8>(), true);
}

CFIndex CFDataGetLength(CFDataRef data) {
    const CF::Data* d = CF::data(data);
    return d ? static_cast<CFIndex>(d->bytes.size()) : 0;
}

// The pointer leads into the vector itself, so a later append or length change may invalidate it.
const UInt8* CFDataGetBytePtr(CFDataRef data) {
    const CF::Data* d = CF::data(data);
    return d ? d->bytes.data() : nullptr;
}

// Growing fills with zeros: going from 3 to 5 bytes adds two zero bytes. A negative length changes
// nothing.
void CFDataSetLength(CFMutableDataRef data, CFIndex length) {
    CF::Data* d = CF::mutableData(data);
    if (d && length >= 0)
        d->bytes.resize(static_cast<size_t>(length));
}

void CFDataAppendBytes(CFMutableDataRef data, const UInt8* bytes, CFIndex length) {
    CF::Data* d = CF::mutableData(data);
    if (d && bytes && length > 0)
        d->bytes.insert(d->bytes.end(), bytes, bytes + length);
}
