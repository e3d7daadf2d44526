// How long the agent takes from its launch until it handles its first message, beside what
// starting any program costs (/bin/true) and what starting a bare Qt program costs (to the end
// of its first event-loop turn). The plug-in posts as soon as a launched agent listens, and gives
// up after 10 seconds, so the agent's time must stay well below that. Needs a session bus.
#include "Cocoa/NSDistributedNotificationCenter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The environment of the benchmark with a home, clipboard and log of its own.
class ScratchEnvironment {
  public:
    ScratchEnvironment() {
        QDir().mkpath(mScratch.filePath("home"));
        QDir().mkpath(mScratch.filePath("runtime"));
        QFile::setPermissions(mScratch.filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (char** variable = environ; *variable; ++variable) {
            std::string text = *variable;
            if (!text.starts_with("HOME=") && !text.starts_with("XDG_RUNTIME_DIR=") &&
                !text.starts_with("TONDRA_LOG_FILE=") && !text.starts_with("QT_QPA_PLATFORM="))
                mVariables.push_back(text);
        }
        mVariables.push_back("HOME=" + mScratch.filePath("home").toStdString());
        mVariables.push_back("XDG_RUNTIME_DIR=" + mScratch.filePath("runtime").toStdString());
        mVariables.push_back("TONDRA_LOG_FILE=" + logFile().toStdString());
        mVariables.push_back("QT_QPA_PLATFORM=offscreen");
        for (std::string& variable : mVariables)
            mPointers.push_back(variable.data());
        mPointers.push_back(nullptr);
    }

    char** variables() { return mPointers.data(); }
    QString logFile() const { return mScratch.filePath("agent.log"); }

  private:
    QTemporaryDir mScratch;
    std::vector<std::string> mVariables;
    std::vector<char*> mPointers;
};

pid_t spawn(const char* program, ScratchEnvironment& environment) {
    // The agent logs each message on standard error too: keep that off the report.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    char* arguments[] = {const_cast<char*>(program), nullptr};
    int failed = posix_spawn(&pid, program, &actions, nullptr, arguments, environment.variables());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_ProgramStartAndEnd(benchmark::State& state, const char* program) {
    ScratchEnvironment environment;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        pid_t pid = spawn(program, environment);
        if (pid < 0) {
            state.SkipWithError("cannot start the program");
            return;
        }
        waitpid(pid, nullptr, 0);
        state.SetIterationTime(secondsSince(start));
    }
}

void BM_AgentLaunchToFirstMessage(benchmark::State& state) {
    NSDistributedNotificationCenter* center = NSDistributedNotificationCenter::defaultCenter();
    if (!center) {
        state.SkipWithError("no session bus: run under dbus-run-session");
        return;
    }
    ScratchEnvironment environment;
    QFile log(environment.logFile());
    for (auto _ : state) {
        QFile::remove(environment.logFile());
        Clock::time_point start = Clock::now();
        pid_t pid = spawn(TONDRA_AGENT_PROGRAM, environment);
        if (pid < 0) {
            state.SkipWithError("cannot start the agent");
            return;
        }
        // A message the agent ignores, with a line in its log: the first one it receives ends
        // the measurement.
        bool handled = false;
        while (!handled && secondsSince(start) < 30) {
            center->postNotificationName(QStringLiteral("com.zindor.TondraAgent.CopyFiles"),
                                         QStringLiteral("benchmark"));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            handled = log.exists() && log.size() > 0;
        }
        double seconds = secondsSince(start);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        if (!handled) {
            state.SkipWithError("the agent never handled a message");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_ProgramStartAndEnd, BinTrue, "/bin/true")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgramStartAndEnd, BareQtProgram, BARE_QT_PROGRAM)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_AgentLaunchToFirstMessage)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
