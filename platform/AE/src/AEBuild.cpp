// The public entry points of the build syntax.
#include "AE/AEBuild.h"
#include "AE/AECppSupport.h"
#include "AE/AppleEvents.h"

#include "BuildParser.h"
#include "DescData.h"

#include "CarbonCore/MacErrors.h"

using namespace AE;

namespace {

// Callers may pass a null error when they want only the status, so the entry points send each
// outcome through here instead of testing the pointer themselves.
void report(AEBuildError* error, const AEBuildError& value) {
    if (error)
        *error = value;
}

// Moves every item of a parsed record into the event's parameters.
OSErr moveParameters(const AERecord& parameters, AppleEvent& event) {
    // Reading the count once is enough, because the loop changes only the event and never the
    // record it walks.
    long count = 0;
    if (OSErr status = AECountItems(&parameters, &count))
        return status;
    // Item indexes start at 1, so the last valid one is count itself; a record of three items is
    // read at 1, 2 and 3.
    for (long index = 1; index <= count; ++index) {
        AEKeyword keyword = 0;
        ScopedAEDesc value;
        // typeWildCard asks for the item in the type it was parsed as, so nothing is coerced on
        // the way. The keyword comes back from the same call because the source is a record; a
        // plain list would give typeWildCard here instead.
        if (OSErr status = AEGetNthDesc(&parameters, index, typeWildCard, &keyword, value.get()))
            return status;
        // There is no rollback: when the third of four items fails, the first two are already in
        // the event and stay there.
        if (OSErr status = AEPutParamDesc(&event, keyword, value.get()))
            return status;
    }
    return noErr;
}

} // namespace

OSStatus AEBuildDesc(AEDesc* result, AEBuildError* error, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The status is held in a variable because va_end has to run before the function returns, on
    // success and on failure alike.
    OSStatus status = vAEBuildDesc(result, error, format, args);
    va_end(args);
    return status;
}

OSStatus vAEBuildDesc(AEDesc* result, AEBuildError* error, const char* format, va_list args) {
    // Cleared before the arguments are checked, so a paramErr comes with {aeBuildSyntaxNoErr, 0}
    // and the caller can tell it from a mistake in the format string.
    report(error, {aeBuildSyntaxNoErr, 0});
    if (!result || !format)
        return paramErr;
    *result = nullDescriptor();
    va_list arguments;
    // The parser takes a pointer to a va_list. Where va_list is an array type, the parameter args
    // has decayed to a pointer and &args would have the wrong type; a local copy is a real va_list
    // on every platform. It needs its own va_end.
    va_copy(arguments, args);
    BuildParser parser(format, &arguments);
    OSErr status = parser.parseDescriptor(*result);
    va_end(arguments);
    // Runs before the status is returned, so the parser's account replaces the cleared one after a
    // failed parse as well as a good one.
    report(error, parser.error());
    return status;
}

OSStatus AEBuildParameters(AppleEvent* event, AEBuildError* error, const char* format, ...) {
    va_list args;
    va_start(args, format);
    OSStatus status = vAEBuildParameters(event, error, format, args);
    va_end(args);
    return status;
}

OSStatus vAEBuildParameters(AppleEvent* event, AEBuildError* error, const char* format,
                            va_list args) {
    report(error, {aeBuildSyntaxNoErr, 0});
    if (!event || !format)
        return paramErr;
    // The parameters are parsed into a scratch record first, so a syntax error late in the format
    // returns before the caller's event has been touched.
    ScopedAEDesc parameters;
    if (OSErr status = AECreateList(nullptr, 0, true, parameters.get()))
        return status;
    va_list arguments;
    va_copy(arguments, args);
    BuildParser parser(format, &arguments);
    OSErr status = parser.parseParameters(*parameters);
    va_end(arguments);
    report(error, parser.error());
    if (status)
        return status;
    // Reached only after the whole format has parsed. Errors from here on come from storing the
    // items, and the error record keeps what the parser reported.
    return moveParameters(*parameters, *event);
}

OSStatus AEBuildAppleEvent(AEEventClass eventClass, AEEventID eventID, DescType addressType,
                           const void* addressData, Size addressLength, SInt16 returnID,
                           SInt32 transactionID, AppleEvent* result, AEBuildError* error,
                           const char* paramsFmt, ...) {
    va_list args;
    va_start(args, paramsFmt);
    OSStatus status =
        vAEBuildAppleEvent(eventClass, eventID, addressType, addressData, addressLength, returnID,
                           transactionID, result, error, paramsFmt, args);
    va_end(args);
    return status;
}

OSStatus vAEBuildAppleEvent(AEEventClass eventClass, AEEventID eventID, DescType addressType,
                            const void* addressData, Size addressLength, SInt16 returnID,
                            SInt32 transactionID, AppleEvent* result, AEBuildError* error,
                            const char* paramsFmt, va_list args) {
    // The reset is repeated in vAEBuildParameters, but it is needed here too: a bad address or a
    // failed event creation returns before that call.
    report(error, {aeBuildSyntaxNoErr, 0});
    if (!result || !paramsFmt)
        return paramErr;
    *result = nullDescriptor();
    ScopedAEDesc address;
    if (OSErr status = AECreateDesc(addressType, addressData, addressLength, address.get()))
        return status;
    // The event is built in a local holder and released into result as the last step, so a failure
    // in creation or in the parameters leaves result as the null descriptor.
    ScopedAEDesc event;
    if (OSErr status = AECreateAppleEvent(eventClass, eventID, address.get(), returnID,
                                          transactionID, event.get()))
        return status;
    if (OSStatus status = vAEBuildParameters(event.get(), error, paramsFmt, args))
        return status;
    *result = event.release();
    return noErr;
}
