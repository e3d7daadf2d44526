// fuzz-ae-build: the input as a build string, for a descriptor, an Apple event's parameters,
// and parameters added to an existing event.
#include "DescriptorChecks.h"
#include "Require.h"

#include "AE/AEBuild.h"
#include "AE/AppleEvents.h"
#include "AE/ProcessSerialNumber.h"
#include "CarbonCore/MacErrors.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Feeds one format string to three builders in turn: a lone descriptor, a whole Apple event, and
// parameters added to an event that already has one. The first two share this check, which accepts
// either a null descriptor with an error position within the format, or a complete result that
// survives being sent. The third compares flattened bytes instead, since its event exists before
// the call and must outlive a failure unchanged.
void requireBuiltOrNothing(OSStatus status, const AEDesc& built, const AEBuildError& error,
                           std::size_t formatLength) {
    if (status != noErr) {
        Require(built.descriptorType == typeNull && built.dataHandle == nullptr,
                "a failed build hands nothing out");
        Require(error.fError != aeBuildSyntaxNoErr || status != errAEBuildSyntaxError,
                "a syntax error says what it was");
        Require(error.fErrorPos <= formatLength, "a failed build points inside the format");
        return;
    }
    Require(error.fError == aeBuildSyntaxNoErr, "a build that succeeds reports no error");
    Require(Travels(built), "what is built arrives whole in another process");
    RequireItemsTravel(built);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string format(reinterpret_cast<const char*>(data), size);
    // '@' takes arguments of the caller's choosing; a format string ends at its first NUL.
    if (format.find_first_of(std::string("@\0", 2)) != std::string::npos)
        return 0;

    AEDesc desc{typeNull, nullptr};
    // Deliberately wrong starting values: a successful build has to reset fError, and a failed one
    // that left the position at 99 would be caught for any shorter format.
    AEBuildError error{99, 99};
    OSStatus status = AEBuildDesc(&desc, &error, format.c_str());
    // With NULs ruled out above, size is also the length the builder sees, so it can serve as the
    // limit for the error position.
    requireBuiltOrNothing(status, desc, error, size);
    AEDisposeDesc(&desc);

    ProcessSerialNumber self{0, kCurrentProcess};
    AppleEvent event{typeNull, nullptr};
    status =
        AEBuildAppleEvent(kAECoreSuite, kAEGetData, typeProcessSerialNumber, &self, sizeof self,
                          kAutoGenerateReturnID, kAnyTransactionID, &event, &error, format.c_str());
    requireBuiltOrNothing(status, event, error, size);
    AEDisposeDesc(&event);

    Require(AEBuildAppleEvent(kAECoreSuite, kAEGetData, typeProcessSerialNumber, &self, sizeof self,
                              kAutoGenerateReturnID, kAnyTransactionID, &event, nullptr,
                              "kept:1") == noErr,
            "an event is built");
    // Taken before the attempt, so a format that fails halfway cannot leave its earlier parameters
    // behind unnoticed.
    std::vector<std::uint8_t> before = Flattened(event);
    status = AEBuildParameters(&event, &error, format.c_str());
    if (status != noErr)
        Require(Flattened(event) == before, "a failed format adds nothing to the event");
    else
        Require(Travels(event), "an event with parameters added arrives whole");
    AEDisposeDesc(&event);
    return 0;
}
