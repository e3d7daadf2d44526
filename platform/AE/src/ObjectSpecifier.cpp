/*
 * Builds an object specifier as a record of four keyed parts, retyped once all of them are in, and
 * disposes the caller's inputs on request whether or not that worked.
 */
#include "AE/AEObjects.h"

#include "DescData.h"

#include "CarbonCore/MacErrors.h"

namespace {

OSErr fillSpecifier(AEDesc& specifier, DescType desiredClass, const AEDesc* container,
                    DescType keyForm, const AEDesc* keyData) {
    if (OSErr status = AEPutKeyPtr(&specifier, keyAEDesiredClass, typeType, &desiredClass,
                                   sizeof desiredClass))
        return status;
    // Without a container the null descriptor is stored, so the record has all four keys either
    // way.
    AEDesc application = AE::nullDescriptor();
    if (OSErr status =
            AEPutKeyDesc(&specifier, keyAEContainer, container ? container : &application))
        return status;
    if (OSErr status =
            AEPutKeyPtr(&specifier, keyAEKeyForm, typeEnumerated, &keyForm, sizeof keyForm))
        return status;
    return AEPutKeyDesc(&specifier, keyAEKeyData, keyData);
}

} // namespace

OSErr CreateObjSpecifier(DescType desiredClass, AEDesc* theContainer, DescType keyForm,
                         AEDesc* keyData, Boolean disposeInputs, AEDesc* objSpecifier) {
    OSErr status = paramErr;
    if (objSpecifier && keyData) {
        *objSpecifier = AE::nullDescriptor();
        AEDesc specifier;
        status = AECreateList(nullptr, 0, true, &specifier);
        if (!status)
            status = fillSpecifier(specifier, desiredClass, theContainer, keyForm, keyData);
        if (status) {
            // A partly filled record is dropped, and the caller's output stays the null
            // descriptor.
            AEDisposeDesc(&specifier);
        } else {
            // The type changes last, so that the keyed puts work on a plain record.
            specifier.descriptorType = typeObjectSpecifier;
            *objSpecifier = specifier;
        }
    }
    // This is reached after a paramErr too, so a caller that asks for disposal gives up its inputs
    // in every case.
    if (disposeInputs) {
        AEDisposeDesc(theContainer);
        AEDisposeDesc(keyData);
    }
    return status;
}
