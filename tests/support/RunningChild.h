// A program started as a child process that goes on running beside the test, its standard
// output read line by line, and stopped when the object goes.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class RunningChild {
  public:
    // arguments[0] is the program's path. The child has the caller's environment, with the
    // given "NAME=value" variables in place of the caller's of the same name, and standard
    // error; its standard output comes to readLine(). pid() is -1 when it cannot start.
    explicit RunningChild(const std::vector<std::string>& arguments,
                          const std::vector<std::string>& variables = {});
    ~RunningChild();
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;

    pid_t pid() const { return mPid; }

    // The next line the child writes, waiting 5 seconds at most; empty when none comes.
    std::string readLine();

    // SIGTERM, and SIGKILL when it has not ended 5 seconds later.
    void stop();

  private:
    pid_t mPid = -1;
    int mOutput = -1;
};
