/*
 * Runs a copy of the built contextual menu plug-in in a scratch folder, so that tests can exchange
 * its agent and watch what a selection launches. The first use of the shared plug-in sets the
 * session bus and runtime folder, then copies and loads the bundle. A test then installs an agent,
 * passes a context list to handleSelection and waits for lines in a record file. stopEveryAgent
 * ends the agents still running, found through a function of the plug-in itself.
 */
#include "DispatchHarness.h"
#include "SessionBus.h"

#include "CarbonCore/Files.h"
#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFPlugIn.h"
#include "HIToolbox/ContextualMenuPlugins.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string buildDirectory() {
    const char* build = std::getenv("TONDRA_BUILD_DIR");
    return build ? build : ".";
}

void sleepFor(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

CFPlugInRef loadPlugIn(const std::string& path) {
    CFRef<CFURLRef> url(CFURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(path.c_str()), CFIndex(path.size()), true));
    return CFPlugInCreate(nullptr, url.get());
}

// Other tests on the run's bus observe the agent messages at times (an agent, a controller
// loaded in a test): the dispatch tests are a login session of their own, which the agents they
// launch join.
void joinSessionOfItsOwn() {
    // Static, so the bus outlives this call and stays up for the tests that follow.
    static SessionBus bus;
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
}

} // namespace

std::string recordingAgentProgram() {
    return buildDirectory() + "/tests/RecordingAgent.app/Contents/MacOS/RecordingAgent";
}

ScratchPlugIn& ScratchPlugIn::shared() {
    // Allocated once and never deleted, so the plug-in object remains usable until the process
    // ends. The first call also changes the environment of the whole process.
    static ScratchPlugIn* plugIn = new ScratchPlugIn;
    return *plugIn;
}

ScratchPlugIn::ScratchPlugIn() {
    joinSessionOfItsOwn();
    std::string pattern = (fs::temp_directory_path() / "dispatch.XXXXXX").string();
    mRoot = mkdtemp(pattern.data());
    fs::create_directories(mRoot + "/runtime");
    fs::permissions(mRoot + "/runtime", fs::perms::owner_all, fs::perm_options::replace);
    // Set before the plug-in is loaded, so that neither its code nor a process it launches sees
    // the earlier runtime folder.
    setenv("XDG_RUNTIME_DIR", (mRoot + "/runtime").c_str(), 1);

    mBundle = mRoot + "/TondraCM.plugin";
    fs::copy(buildDirectory() + "/PlugIns/TondraCM.plugin", mBundle, fs::copy_options::recursive);
    // The copy starts without an agent; installAgent decides which one is present.
    fs::remove_all(mBundle + "/Contents/Resources/TondraAgent.app");

    CFPlugInRef plugIn = loadPlugIn(mBundle);
    // The early returns leave no plug-in object, and handleSelection then answers -1.
    if (!plugIn)
        return;
    CFRef<CFArrayRef> factories(
        CFPlugInFindFactoriesForPlugInTypeInPlugIn(kContextualMenuTypeID, plugIn));
    if (!factories || CFArrayGetCount(factories.get()) != 1)
        return;
    // The factory ID is borrowed from the array, which stays alive until the constructor ends.
    auto factory = static_cast<CFUUIDRef>(CFArrayGetValueAtIndex(factories.get(), 0));
    mObject = CFPlugInInstanceCreate(nullptr, factory, kContextualMenuTypeID);
    mProcessIsRunning = reinterpret_cast<Boolean (*)(CFStringRef, ProcessSerialNumber*)>(
        CFBundleGetFunctionPointerForName(CFPlugInGetBundle(plugIn),
                                          CFSTR("ProcessIsRunningWithBundleID")));
}

void ScratchPlugIn::installAgent(AgentKind kind) {
    std::string agent = mBundle + "/Contents/Resources/TondraAgent.app";
    // Removed first for every kind, which is all that Missing needs and keeps files of an earlier
    // agent out of the next one.
    fs::remove_all(agent);
    switch (kind) {
    case AgentKind::Recording:
        fs::copy(buildDirectory() + "/tests/RecordingAgent.app", agent,
                 fs::copy_options::recursive);
        break;
    case AgentKind::Broken:
        // The bundle gets its property list and an empty MacOS folder, so it can be found but has
        // no program to run.
        fs::create_directories(agent + "/Contents/MacOS");
        fs::copy_file(buildDirectory() + "/tests/RecordingAgent.app/Contents/Info.plist",
                      agent + "/Contents/Info.plist");
        break;
    case AgentKind::Missing:
        break;
    }
}

OSStatus ScratchPlugIn::handleSelection(AEDesc* context, SInt32 commandID) {
    if (!mObject)
        return -1;
    // The object begins with a pointer to its function table, as in COM, so one dereference gives
    // the table. The object itself is passed back as the first argument.
    auto* table = *static_cast<ContextualMenuInterfaceStruct**>(mObject);
    return table->HandleSelection(mObject, context, commandID);
}

Boolean ScratchPlugIn::processIsRunning(CFStringRef bundleID, ProcessSerialNumber* process) {
    return mProcessIsRunning && mProcessIsRunning(bundleID, process);
}

// The caller owns the returned list and must dispose of it. A path that yields no reference is
// skipped, so the list can be shorter than the input.
AEDescList contextOf(const std::vector<std::string>& paths) {
    AEDescList list = {typeNull, nullptr};
    AECreateList(nullptr, 0, false, &list);
    // As the Finder refers to the items clicked: a symbolic link is the link.
    for (const std::string& path : paths) {
        FSRef ref = {};
        if (FSPathMakeRefWithOptions(reinterpret_cast<const UInt8*>(path.c_str()),
                                     kFSPathMakeRefDoNotFollowLeafSymlink, &ref, nullptr) != noErr)
            continue;
        // Index 0 appends, which keeps the items in the order of the paths.
        AEPutPtr(&list, 0, typeFSRef, &ref, sizeof ref);
    }
    return list;
}

// A file that does not exist gives no lines, so polling may begin before the agent has written. A
// last line without its newline counts as well.
std::vector<std::string> recordedLines(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool waitForLines(const std::string& file, size_t count, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 20) {
        if (recordedLines(file).size() >= count)
            return true;
        sleepFor(20);
    }
    // One last look after the final sleep. With 50 milliseconds the loop checks at 0, 20 and 40,
    // and this check comes at about 60.
    return recordedLines(file).size() >= count;
}

bool stopEveryAgent() {
    ScratchPlugIn& plugIn = ScratchPlugIn::shared();
    for (int waited = 0; waited < 10000; waited += 20) {
        ProcessSerialNumber agent = {};
        if (!plugIn.processIsRunning(CFSTR("com.zindor.TondraAgent"), &agent))
            return true;
        // The low half of the serial number serves as the process ID. The signal is repeated every
        // 20 milliseconds until no agent is found, so several agents are ended in turn, within 500
        // attempts.
        kill(pid_t(agent.lowLongOfPSN), SIGTERM);
        sleepFor(20);
    }
    return false;
}
