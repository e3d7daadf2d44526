// What the dispatch tests stand on: a copy of the built plug-in bundle whose agent the test
// chooses (the recording stand-in, one without a program, or none), loaded once per process the
// way the host loads it; contexts of file references; and the recording files in which
// stand-in agents write the messages they receive.
#pragma once

#include "AE/AEDataModel.h"
#include "AE/ProcessSerialNumber.h"
#include "CoreFoundation/CFString.h"

#include <string>
#include <vector>

enum class AgentKind {
    Recording, // the recording stand-in, identified as the agent
    Broken,    // an application bundle without its program: launching it fails
    Missing,   // no agent in the bundle at all
};

class ScratchPlugIn {
  public:
    // The process's copy, made and loaded on first use, before anything else uses the session
    // bus. Also gives the process a private clipboard and a session bus of its own, so that
    // other tests' items and observers never mix with this test's.
    static ScratchPlugIn& shared();

    // Puts that kind of agent into the bundle, in place of the previous one.
    void installAgent(AgentKind kind);

    // The host's call, through the plug-in object's interface table.
    OSStatus handleSelection(AEDesc* context, SInt32 commandID);
    // The plug-in's exported ProcessIsRunningWithBundleID.
    Boolean processIsRunning(CFStringRef bundleID, ProcessSerialNumber* process);

    const std::string& root() const { return mRoot; }

  private:
    ScratchPlugIn();
    std::string mRoot;
    std::string mBundle;
    void* mObject = nullptr;
    Boolean (*mProcessIsRunning)(CFStringRef, ProcessSerialNumber*) = nullptr;
};

// The recording stand-in's bundle as built, to start as an agent of its own.
std::string recordingAgentProgram();

// A list of file references, as the host hands a selection (a symbolic link is the link); items
// that do not exist are left out.
AEDescList contextOf(const std::vector<std::string>& paths);

// The lines of a recording file so far.
std::vector<std::string> recordedLines(const std::string& file);
// Waits until the file holds at least count lines; answers whether it does.
bool waitForLines(const std::string& file, size_t count, int milliseconds = 10000);

// Ends every running process that carries the agent's bundle identifier and waits until none
// runs; answers whether that happened in time.
bool stopEveryAgent();
