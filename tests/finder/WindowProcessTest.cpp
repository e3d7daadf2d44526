// `finder window` as a process, drawn off screen: other processes find its front window over
// the session bus, and SIGTERM ends it cleanly.
#include "RunningFinder.h"
#include "ScratchFolder.h"

#include "AE/AEBuild.h"
#include "AE/AppleEvents.h"
#include "AE/ProcessSerialNumber.h"
#include "CarbonCore/Files.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

namespace {

std::string windowTargetOf(pid_t finder) {
    ProcessSerialNumber process = {0, static_cast<UInt32>(finder)};
    AppleEvent event = {typeNull, nullptr};
    AppleEvent reply = {typeNull, nullptr};
    std::string path;
    if (AEBuildAppleEvent(kAECoreSuite, kAEGetData, typeProcessSerialNumber, &process,
                          sizeof process, kAutoGenerateReturnID, kAnyTransactionID, &event, nullptr,
                          "'----':obj {form:prop, want:type(prop), seld:type(fvtg), "
                          "from:obj {form:indx, want:type(cwin), seld:1, from:()}}, "
                          "rtyp:type(fsrf)") == noErr &&
        AESend(&event, &reply, kAEWaitReply, kAENormalPriority, 600, nullptr, nullptr) == noErr) {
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

} // namespace

TEST(WindowProcessTest, FirstFolderIsTheFrontWindowAndSigtermEndsIt) {
    ScratchFolder scratch;
    std::string first = std::filesystem::canonical(scratch.makeFolder("First")).string();
    std::string second = std::filesystem::canonical(scratch.makeFolder("Second")).string();
    std::string error;
    auto finder = RunningFinder::startWith({"window", first, second}, &error);
    ASSERT_TRUE(finder) << error;
    EXPECT_EQ(windowTargetOf(finder->pid()), first);
    EXPECT_EQ(finder->stop(), 0);
}
