// The coercions the Apple Event Manager knows by itself: integers and booleans among
// themselves, text among its encodings, enumerations and types, aliases and file URLs as file
// references, records relabelled, and any single value as a one-item list.
#include "Coercion.h"
#include "Container.h"
#include "FileCoercions.h"
#include "UnicodeText.h"

#include "CarbonCore/MacErrors.h"
#include "Support/UTF.h"

#include <cstring>
#include <limits>

namespace AE {

namespace {

// The size must match exactly; a longer or shorter value is refused, not padded or cut. memcpy is
// used because the bytes need not be aligned for T.
template <typename T> std::optional<std::int64_t> readInteger(Bytes data) {
    if (data.size() != sizeof(T))
        return std::nullopt;
    T value;
    std::memcpy(&value, data.data(), sizeof(T));
    return static_cast<std::int64_t>(value);
}

// The value of an integer or boolean descriptor.
std::optional<std::int64_t> numericValue(const AEDesc& desc) {
    Bytes data = dataOf(desc);
    switch (desc.descriptorType) {
    case typeSInt16:
        return readInteger<std::int16_t>(data);
    case typeSInt32:
        return readInteger<std::int32_t>(data);
    case typeSInt64:
        return readInteger<std::int64_t>(data);
    // The byte is read as a number, so a stored 2 converts to an integer 2 but is refused by
    // numericAs as a boolean.
    case typeBoolean:
        return readInteger<std::uint8_t>(data);
    // These two types carry their value in the type itself, so any data makes them invalid.
    case typeTrue:
        return data.empty() ? std::optional<std::int64_t>(1) : std::nullopt;
    case typeFalse:
        return data.empty() ? std::optional<std::int64_t>(0) : std::nullopt;
    default:
        return std::nullopt;
    }
}

// The range is checked before the cast, so 40000 as a 16-bit integer fails instead of wrapping to
// a negative number.
template <typename T> OSErr makeInteger(DescType type, std::int64_t value, AEDesc& result) {
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        return errAECoercionFail;
    T narrowed = static_cast<T>(value);
    return makeDescriptor(type, {reinterpret_cast<const std::uint8_t*>(&narrowed), sizeof(T)},
                          result);
}

// Converts only when the value survives unchanged: 1 can become typeTrue and 0 typeFalse, while 2
// can become neither of them nor a boolean.
OSErr numericAs(std::int64_t value, DescType toType, AEDesc& result) {
    switch (toType) {
    case typeSInt16:
        return makeInteger<std::int16_t>(toType, value, result);
    case typeSInt32:
        return makeInteger<std::int32_t>(toType, value, result);
    case typeSInt64:
        return makeInteger<std::int64_t>(toType, value, result);
    case typeBoolean:
        if (value != 0 && value != 1)
            return errAECoercionFail;
        return makeInteger<std::uint8_t>(toType, value, result);
    case typeTrue:
    case typeFalse:
        if (value != (toType == typeTrue ? 1 : 0))
            return errAECoercionFail;
        return makeDescriptor(toType, {}, result);
    default:
        return errAECoercionFail;
    }
}

// Lists the types that numericValue and numericAs handle; a type added here needs a case in both.
bool isNumericType(DescType type) {
    return type == typeSInt16 || type == typeSInt32 || type == typeSInt64 || type == typeBoolean ||
           type == typeTrue || type == typeFalse;
}

bool isTextType(DescType type) {
    return type == typeChar || type == typeUTF8Text || type == typeUnicodeText;
}

// Goes through UTF-16 whatever the source, so one path serves every pair of text types. typeChar
// is read and written as UTF-8, just like typeUTF8Text. Malformed text fails the coercion and is
// not repaired.
OSErr textAs(const AEDesc& from, DescType toType, AEDesc& result) {
    using Support::MalformedText;
    Bytes data = dataOf(from);
    std::optional<std::u16string> units =
        from.descriptorType == typeUnicodeText
            ? unitsOfUnicodeText(data)
            : Support::utf16FromUTF8(
                  std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
                  MalformedText::Refuse);
    if (!units)
        return errAECoercionFail;
    // Converted either way, so that a lone surrogate of 'utxt' is refused whatever the target.
    std::optional<std::string> utf8 = Support::utf8FromUTF16(*units, MalformedText::Refuse);
    if (!utf8)
        return errAECoercionFail;
    if (toType == typeUnicodeText)
        return makeDescriptor(toType, unicodeTextOfUnits(*units), result);
    return makeDescriptor(
        toType, {reinterpret_cast<const std::uint8_t*>(utf8->data()), utf8->size()}, result);
}

bool isCodeType(DescType type) {
    return type == typeEnumerated || type == typeType;
}

// Judges by the framing of the data, not by the descriptor's type, so a record under another label
// qualifies too.
bool holdsRecord(const AEDesc& desc) {
    auto container = parseContainer(dataOf(desc));
    return container && container->kind == ContainerKind::Record;
}

// The result is overwritten before the source is read, so the two must not be the same descriptor.
OSErr wrapInList(const AEDesc& from, AEDesc& result) {
    auto bytes = emptyContainer(ContainerKind::List);
    if (OSErr status = makeDescriptor(typeAEList, bytes, result))
        return status;
    OSErr status = AEPutDesc(&result, 0, &from);
    // Without this the caller would get an error together with an empty list to dispose of.
    if (status)
        AEDisposeDesc(&result);
    return status;
}

} // namespace

// Each test picks a family of types by source and target, and a family that matches gives the
// final answer: a number out of range is not tried another way. Setting the result to null first
// means a refused coercion leaves nothing to dispose of, and also that the result must not be the
// source.
OSErr coerceBuiltIn(const AEDesc& from, DescType toType, AEDesc& result) {
    result = nullDescriptor();
    DescType fromType = from.descriptorType;
    if (isNumericType(fromType) && isNumericType(toType)) {
        auto value = numericValue(from);
        return value ? numericAs(*value, toType, result) : errAECoercionFail;
    }
    if (isTextType(fromType) && isTextType(toType))
        return textAs(from, toType, result);
    if (isFileReferenceCoercion(fromType, toType))
        return coerceToFileReference(from, result);
    // Both types hold one four-byte code, so only the label changes once the size is confirmed.
    if (isCodeType(fromType) && isCodeType(toType)) {
        if (dataOf(from).size() != sizeof(OSType))
            return errAECoercionFail;
        return makeDescriptor(toType, dataOf(from), result);
    }
    // The data stays as it is under the new type.
    if ((toType == typeAERecord || toType == typeObjectSpecifier) && holdsRecord(from))
        return makeDescriptor(toType, dataOf(from), result);
    // Comes late because it takes nearly any source. Records and events are wrapped as one item;
    // data already framed as a list is not wrapped and falls through to the failure, as does the
    // null descriptor.
    if (toType == typeAEList && fromType != typeNull) {
        auto container = parseContainer(dataOf(from));
        if (!container || container->kind != ContainerKind::List)
            return wrapInList(from, result);
    }
    return errAECoercionFail;
}

} // namespace AE
