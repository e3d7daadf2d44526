// A user of the whole system for one test: a scratch home whose contextual-menu folder is
// empty (so only the build's plug-in loads), a runtime folder for the pasteboards, a log file
// for the agent and a folder for the automation hook, all pointed at by this process's
// environment, which the Finder stand-in and the agent it launches inherit. The Finder stand-in
// serves as the scripting target while the object lives; commands are contextual clicks made
// with `finder choose`. The agents started meanwhile are stopped at the end.
#pragma once

#include "OtherVolumeFolder.h"
#include "RunningFinder.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class EndToEndUser {
  public:
    // lifeSpanMinutes: the agent's AgentLifeSpan, stored before anything starts; none leaves
    // the registered default.
    explicit EndToEndUser(std::optional<double> lifeSpanMinutes = std::nullopt);
    ~EndToEndUser();
    EndToEndUser(const EndToEndUser&) = delete;
    EndToEndUser& operator=(const EndToEndUser&) = delete;

    // Starts `finder serve` with its window on the home folder. Empty when it serves, else why.
    std::string startFinder();

    const std::filesystem::path& home() const { return mHome; }
    // Makes a file (and the folders on its way) under the home folder; its path.
    std::filesystem::path makeFile(const std::string& relative, const std::string& contents);
    std::filesystem::path makeFolder(const std::string& relative);

    struct Outcome {
        int exitStatus = -1;
        std::string out;
        std::string err;
    };
    // `finder choose COMMAND ITEM...` and `finder menu ITEM...`.
    Outcome choose(const std::string& command, const std::vector<std::filesystem::path>& items);
    Outcome menu(const std::vector<std::filesystem::path>& items);

    // The agent processes of the build that run now.
    std::vector<pid_t> runningAgents() const;
    // Waits until the one running agent observes its messages (it logs an ignored message
    // this process posts, a new one on each call, so that an agent started anew is waited for
    // too). Answers whether it did in time.
    bool waitUntilAgentListens();
    // Posts an agent message ("com.zindor.TondraAgent.CopyFiles"), with that object, on the
    // session's notification center as the plug-in posts it. Answers whether it was posted.
    bool post(const std::string& message, const std::string& object);

    // The agent's log so far.
    std::string log() const;
    // Appends one answer for the next dialog shown (see docs/automation.md).
    void answer(const std::string& line);
    // What the automation hook recorded as shown, one JSON object a line.
    std::string shownWindows() const;

  private:
    std::filesystem::path mRoot;
    std::filesystem::path mHome;
    std::filesystem::path mAutomation;
    std::filesystem::path mLogFile;
    std::vector<std::pair<std::string, std::optional<std::string>>> mSavedEnvironment;
    std::unique_ptr<RunningFinder> mFinder;
    int mListeningQuestions = 0;
};

// Asks condition every 20 ms until it holds or the deadline passes; its last answer.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds deadline = std::chrono::seconds(30));

// The agent program inside the build's plug-in bundle.
std::string builtAgentProgram();

std::string readText(const std::filesystem::path& file);
// The item's Finder comment (its user.xdg.comment attribute), empty when it has none.
std::string commentOf(const std::filesystem::path& item);
bool setComment(const std::filesystem::path& item, const std::string& comment);
