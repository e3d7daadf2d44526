/*
 * Turns a descriptor into one of another type, leaving the source unchanged. A request for the
 * same type or for typeWildCard is a plain copy; otherwise a coercion registered for the pair is
 * used, and the built-in ones are tried only when there is none. The pointer form wraps its bytes
 * in a temporary descriptor and then takes the same path.
 */
#include "Coercion.h"
#include "CoercionRegistry.h"

#include "CarbonCore/MacErrors.h"

namespace AE {

OSErr coerce(const AEDesc& from, DescType toType, AEDesc& result) {
    result = nullDescriptor();
    if (toType == from.descriptorType || toType == typeWildCard)
        return makeDescriptor(from.descriptorType, dataOf(from), result);
    if (auto coercion = registeredCoercion(from.descriptorType, toType)) {
        // The coercion writes to a separate descriptor, so whatever it left behind on failure can
        // be disposed while result stays null. Its failure is final: the built-in coercions are
        // not tried afterwards.
        AEDesc coerced = nullDescriptor();
        OSErr status = (*coercion)(from, toType, &coerced);
        if (status) {
            AEDisposeDesc(&coerced);
            return status;
        }
        result = coerced;
        return noErr;
    }
    return coerceBuiltIn(from, toType, result);
}

} // namespace AE

OSErr AECoerceDesc(const AEDesc* desc, DescType toType, AEDesc* result) {
    if (!desc || !result)
        return paramErr;
    // coerce clears its output before it reads the source, so passing result directly would wipe
    // the input if both pointers named the same descriptor.
    AEDesc coerced;
    OSErr status = AE::coerce(*desc, toType, coerced);
    *result = status ? AE::nullDescriptor() : coerced;
    return status;
}

OSErr AECoercePtr(DescType typeCode, const void* dataPtr, Size dataSize, DescType toType,
                  AEDesc* result) {
    if (!result)
        return paramErr;
    *result = AE::nullDescriptor();
    AEDesc source;
    if (OSErr status = AECreateDesc(typeCode, dataPtr, dataSize, &source))
        return status;
    OSErr status = AECoerceDesc(&source, toType, result);
    AEDisposeDesc(&source);
    return status;
}
