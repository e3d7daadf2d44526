/*
 * Builds a "get data" Apple event around the specifier, sends it to the process and turns the file
 * reference in the reply into a path. Each step runs only if the one before succeeded; otherwise
 * the path stays empty.
 */
#include "FinderPathQuery.h"

#include "AE/AEBuild.h"
#include "AE/AppleEvents.h"
#include "CarbonCore/Files.h"

#include <climits>

std::string FinderPathFor(ProcessSerialNumber process, const std::string& specifier,
                          SInt32 timeoutInTicks) {
    // Both start as null descriptors, so they can be disposed of at the end whichever step was
    // reached.
    AppleEvent event = {typeNull, nullptr};
    AppleEvent reply = {typeNull, nullptr};
    // The specifier becomes the direct object, and rtyp asks for the answer as an FSRef, the type
    // read from the reply below.
    std::string format = "'----':" + specifier + ", rtyp:type(fsrf)";
    std::string path;
    if (AEBuildAppleEvent(kAECoreSuite, kAEGetData, typeProcessSerialNumber, &process,
                          sizeof process, kAutoGenerateReturnID, kAnyTransactionID, &event, nullptr,
                          format.c_str()) == noErr &&
        AESend(&event, &reply, kAEWaitReply, kAENormalPriority, timeoutInTicks, nullptr, nullptr) ==
            noErr) {
        FSRef reference{};
        DescType type;
        Size size;
        char bytes[PATH_MAX] = "";
        if (AEGetParamPtr(&reply, keyDirectObject, typeFSRef, &type, &reference, sizeof reference,
                          &size) == noErr &&
            FSRefMakePath(&reference, reinterpret_cast<UInt8*>(bytes), sizeof bytes) == noErr)
            path = bytes;
    }
    AEDisposeDesc(&reply);
    AEDisposeDesc(&event);
    return path;
}
