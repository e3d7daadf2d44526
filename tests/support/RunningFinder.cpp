/*
 * Starts the Finder program and holds the caller back until it answers an Apple event, so that a
 * test does not send events too early. startWith() spawns the process, gives its pid to a
 * RunningFinder, then asks the same question again and again until it gets an answer, the process
 * exits or the deadline passes. stop() ends and reaps the process, and the destructor calls it
 * too.
 */
#include "RunningFinder.h"
#include "ChildProgram.h"

#include "AE/AEBuild.h"
#include "AE/AppleEvents.h"
#include "AE/ProcessSerialNumber.h"
#include "CarbonCore/MacErrors.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// One question the Finder answers as soon as it serves: its insertion location.
bool answers(pid_t pid) {
    // The process is addressed by a serial number with 0 in the high part and its pid in the low
    // part.
    ProcessSerialNumber finder = {0, static_cast<UInt32>(pid)};
    AppleEvent event = {typeNull, nullptr};
    if (AEBuildAppleEvent(kAECoreSuite, kAEGetData, typeProcessSerialNumber, &finder, sizeof finder,
                          kAutoGenerateReturnID, kAnyTransactionID, &event, nullptr,
                          "'----':obj {form:prop,want:type(prop),seld:type(pins),from:()}") !=
        noErr)
        return false;
    AppleEvent reply = {typeNull, nullptr};
    // The timeout is in ticks of a sixtieth of a second, so one question waits about a second.
    OSErr status = AESend(&event, &reply, kAEWaitReply, kAENormalPriority, 60, nullptr, nullptr);
    AEDisposeDesc(&reply);
    AEDisposeDesc(&event);
    return status == noErr;
}

// Waits without a time limit, going on after an interrupting signal; -1 stands for a failed wait
// as well as for an end by signal.
int waitForExit(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

std::unique_ptr<RunningFinder> RunningFinder::start(const std::string& windowFolder,
                                                    std::string* error,
                                                    const std::string& outputFile) {
    return startWith({"--window", windowFolder, "serve"}, error, outputFile);
}

std::unique_ptr<RunningFinder> RunningFinder::startWith(const std::vector<std::string>& options,
                                                        std::string* error,
                                                        const std::string& outputFile) {
    std::string program = buildDirectoryOfTests() + "/bin/finder";
    std::vector<std::string> arguments = {program};
    arguments.insert(arguments.end(), options.begin(), options.end());
    // Filled only after the options were inserted, since growing arguments could move the strings
    // these pointers lead to.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!outputFile.empty())
        posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // posix_spawn returns the error number itself instead of setting errno, so that value goes
    // into the message.
    int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        *error = "cannot start " + program + ": " + std::to_string(failed);
        return nullptr;
    }
    // The object takes the pid before the waiting starts, so that giving up at the deadline stops
    // the process through the destructor.
    std::unique_ptr<RunningFinder> finder(new RunningFinder(pid));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!answers(pid)) {
        int status = 0;
        // This check also reaps a process that has exited. Its pid may then be used again by the
        // system, so mPid is cleared to keep the destructor from signalling it.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            finder->mPid = 0;
            *error = "the Finder stand-in exited before it answered";
            return nullptr;
        }
        // Looked at only after an unanswered question, so the last question can run past the
        // deadline.
        if (std::chrono::steady_clock::now() > deadline) {
            *error = "the Finder stand-in did not answer";
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return finder;
}

RunningFinder::~RunningFinder() {
    stop();
}

int RunningFinder::stop() {
    // 0 marks a process already reaped, so the destructor does nothing after an explicit stop().
    if (!mPid)
        return -1;
    kill(mPid, SIGTERM);
    int status = waitForExit(mPid);
    mPid = 0;
    return status;
}
