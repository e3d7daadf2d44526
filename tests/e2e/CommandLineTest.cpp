// `finder` as a program calls it (a file manager's extension, a script): what it prints reaches
// the caller promptly and whole, names reach the plug-in as they were given, and a command that
// could not be handed on to the agent is a failure with one line that says why.
#include "EndToEndUser.h"

#include "ChildProgram.h"
#include "ScopedVariable.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct PipedOutcome {
    int exitStatus = -1;
    std::string out;
    std::string err;
    // Whether both pipes reached their end within the deadline.
    bool ended = false;
};

// Runs the program with its standard output and error on pipes, read to their end as a caller
// capturing them does, giving up after deadline.
PipedOutcome runThroughPipes(const std::vector<std::string>& arguments,
                             std::chrono::seconds deadline) {
    PipedOutcome outcome;
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return outcome;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return outcome;
    }
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    pid_t child = -1;
    int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);

    pollfd pipes[] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[] = {&outcome.out, &outcome.err};
    int open = spawned == 0 ? 2 : 0;
    Clock::time_point end = Clock::now() + deadline;
    while (open > 0 && Clock::now() < end) {
        if (poll(pipes, 2, 100) < 0 && errno != EINTR)
            break;
        for (int index = 0; index < 2; ++index) {
            if (pipes[index].fd < 0 || !(pipes[index].revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[4096];
            ssize_t got = read(pipes[index].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[index]->append(buffer, size_t(got));
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            pipes[index].fd = -1;
            --open;
        }
    }
    outcome.ended = spawned == 0 && open == 0;
    close(out[0]);
    close(err[0]);
    if (spawned != 0)
        return outcome;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        outcome.exitStatus = WEXITSTATUS(status);
    return outcome;
}

std::string finderProgram() {
    return buildDirectoryOfTests() + "/bin/finder";
}

// The build's plug-in copied into the user's contextual-menu folder, where it is found before
// the build's own, with an agent that cannot be started: none at all, or one whose program is
// no program.
void installPlugInWithoutAgent(const EndToEndUser& user, bool brokenAgent) {
    fs::path built = buildDirectoryOfTests() + "/PlugIns/TondraCM.plugin";
    fs::path copy = user.home() / "Library/Contextual Menu Items/TondraCM.plugin";
    fs::create_directories(copy / "Contents/Resources");
    fs::copy(built / "Contents/Info.plist", copy / "Contents/Info.plist");
    fs::copy(built / "Contents/MacOS", copy / "Contents/MacOS", fs::copy_options::recursive);
    for (const fs::directory_entry& entry : fs::directory_iterator(built / "Contents/Resources")) {
        if (entry.path().extension() == ".lproj")
            fs::copy(entry.path(), copy / "Contents/Resources" / entry.path().filename(),
                     fs::copy_options::recursive);
    }
    if (!brokenAgent)
        return;
    fs::path agent = copy / "Contents/Resources/TondraAgent.app/Contents";
    fs::create_directories(agent / "MacOS");
    fs::copy(built / "Contents/Resources/TondraAgent.app/Contents/Info.plist",
             agent / "Info.plist");
    std::ofstream(agent / "MacOS/TondraAgent") << "not a program\n";
    fs::permissions(agent / "MacOS/TondraAgent", fs::perms::owner_all);
}

std::string lastLineOf(const std::string& text) {
    if (text.empty() || text.back() != '\n')
        return {};
    size_t start = text.rfind('\n', text.size() - 2);
    return text.substr(start == std::string::npos ? 0 : start + 1);
}

} // namespace

TEST(CommandLineTest, ACallerReadingThePipesReachesTheirEndOnceFinderEnds) {
    EndToEndUser user;
    ASSERT_EQ(user.startFinder(), "");
    auto report = user.makeFile("Documents/Report.txt", "Quarterly figures\n");
    auto archive = user.makeFolder("Archive");
    ASSERT_TRUE(user.runningAgents().empty());

    // Cut launches the agent without waiting for it; Paste launches it and waits until it
    // listens. Either way the agent goes on running for minutes after finder has ended.
    struct Case {
        const char* command;
        fs::path item;
    };
    const Case cases[] = {{"Cut", report}, {"Paste", archive}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        for (pid_t agent : user.runningAgents())
            kill(agent, SIGKILL);
        ASSERT_TRUE(eventually([&] { return user.runningAgents().empty(); }));
        PipedOutcome outcome = runThroughPipes(
            {finderProgram(), "--window", user.home().string(), "choose", c.command, c.item},
            std::chrono::seconds(20));
        EXPECT_TRUE(outcome.ended) << "the pipes were still held open";
        EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        EXPECT_TRUE(eventually([&] { return user.runningAgents().size() == 1; })) << user.log();
    }
    EXPECT_TRUE(eventually([&] { return fs::exists(archive / "Report.txt"); })) << user.log();
}

TEST(CommandLineTest, NamesReachThePlugInAndTheAgentAsTheyWereGiven) {
    EndToEndUser user;
    ASSERT_EQ(user.startFinder(), "");
    const std::string names[] = {
        "two words.txt",
        "say \"hi\".txt",
        "back\\slash.txt",
        "line\nbreak.txt",
        "\xC3\xA9t\xC3\xA9 \xE2\x9C\x93.txt",
        "-dash.txt",
    };
    fs::path inbox = user.makeFolder("Inbox");
    fs::path archive = user.makeFolder("Archive");
    std::vector<std::string> arguments = {finderProgram(), "--window", user.home().string(),
                                          "choose",        "1002",     "--"};
    for (const std::string& name : names) {
        user.makeFile("Inbox/" + name, name);
        arguments.push_back(name);
    }
    // Named relative to the working folder, as a person types them; finder inherits it.
    fs::path working = fs::current_path();
    fs::current_path(inbox);
    ChildResult copy = runChild(arguments);
    fs::current_path(working);
    ASSERT_EQ(copy.exitStatus, 0) << copy.err;

    ASSERT_EQ(user.choose("Paste", {archive}).exitStatus, 0);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(eventually([&] { return readText(archive / name) == name; })) << user.log();
    }
}

TEST(CommandLineTest, ACommandThatCannotBeHandedOnFailsWithOneLine) {
    enum class Fault { NoSessionBus, NoAgent, BrokenAgent };
    struct Case {
        const char* what;
        Fault fault;
        const char* command;
        int exitStatus;
        const char* printed; // the plug-in's line on standard output
        const char* error;   // in finder's one line on standard error
    };
    const Case cases[] = {
        {"no session bus", Fault::NoSessionBus, "Preferences", 1,
         "No session bus to reach TondraAgent: com.zindor.TondraAgent.Configure not sent.\n",
         "no session bus"},
        {"no session bus", Fault::NoSessionBus, "Move To", 1,
         "No session bus to reach TondraAgent: com.zindor.TondraAgent.MoveTo not sent.\n",
         "no session bus"},
        {"no agent in the plug-in", Fault::NoAgent, "Preferences", 1,
         "Unable to launch TondraAgent: com.zindor.TondraAgent.Configure not sent.\n",
         "could not be started"},
        {"an agent that is no program", Fault::BrokenAgent, "Copy To", 1,
         "Unable to launch TondraAgent: com.zindor.TondraAgent.CopyTo not sent.\n",
         "could not be started"},
        // Cut and Copy hand nothing on: the clipboard holds the items, and the next command
        // that needs the agent launches it.
        {"an agent that is no program", Fault::BrokenAgent, "Cut", 0,
         "Unable to launch TondraAgent.\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + c.command);
        EndToEndUser user;
        auto report = user.makeFile("Documents/Report.txt", "Quarterly figures\n");
        if (c.fault != Fault::NoSessionBus)
            installPlugInWithoutAgent(user, c.fault == Fault::BrokenAgent);
        std::optional<ScopedVariable> bus;
        if (c.fault == Fault::NoSessionBus)
            bus.emplace("DBUS_SESSION_BUS_ADDRESS",
                        "unix:path=" + user.home().string() + "/no-bus");
        EndToEndUser::Outcome outcome = user.choose(c.command, {report});
        bus.reset();

        EXPECT_EQ(outcome.exitStatus, c.exitStatus) << outcome.err;
        EXPECT_EQ(outcome.out, c.printed);
        // Standard error also holds what the plug-in printed while it examined the click; the
        // failure is the one last line.
        std::string lastLine = lastLineOf(outcome.err);
        if (c.exitStatus == 0) {
            EXPECT_EQ(outcome.err.find("could not hand"), std::string::npos) << outcome.err;
        } else {
            EXPECT_TRUE(lastLine.starts_with("finder: com.zindor.TondraCM could not hand \"" +
                                             std::string(c.command) + "\" on: "))
                << outcome.err;
            EXPECT_NE(lastLine.find(c.error), std::string::npos) << outcome.err;
            EXPECT_EQ(outcome.err.find("could not hand"), outcome.err.rfind("could not hand"));
        }
        EXPECT_TRUE(user.runningAgents().empty());
    }
}
