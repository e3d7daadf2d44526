// The built Finder stand-in, started as `finder serve` for the length of a test and stopped
// with SIGTERM, so that the test's process meets it as another process does.
#pragma once

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

class RunningFinder {
  public:
    // Starts TONDRA_BUILD_DIR/bin/finder serve with the window showing windowFolder, and waits
    // (at most a few seconds) until it answers events. Nothing, with the reason in error, when
    // it does not. With outputFile, its standard output goes to that file.
    static std::unique_ptr<RunningFinder> start(const std::string& windowFolder, std::string* error,
                                                const std::string& outputFile = {});
    // The same with other arguments: `window FOLDER...`, for instance.
    static std::unique_ptr<RunningFinder> startWith(const std::vector<std::string>& arguments,
                                                    std::string* error,
                                                    const std::string& outputFile = {});

    RunningFinder(const RunningFinder&) = delete;
    RunningFinder& operator=(const RunningFinder&) = delete;
    ~RunningFinder();

    // Sends SIGTERM and waits: the exit status, or -1 when it did not exit normally.
    int stop();

    pid_t pid() const { return mPid; }

  private:
    explicit RunningFinder(pid_t pid) : mPid(pid) {}

    pid_t mPid;
};
