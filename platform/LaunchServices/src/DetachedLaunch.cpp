#include "DetachedLaunch.h"

#include "CarbonCore/MacErrors.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Everything the forked processes use, made before forking: between fork and exec only
// async-signal-safe calls are allowed.
struct LaunchPlan {
    const char* program;
    char* const* arguments;
    int nullDevice; // standard input, output and error of the program
    int reportPipe;
    int highestDescriptor;
};

[[noreturn]] void reportAndExit(int reportPipe, int error) {
    ssize_t ignored = write(reportPipe, &error, sizeof error);
    (void)ignored;
    _exit(127);
}

void resetSignals() {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        sigaction(signal, &defaults, nullptr);
}

// Every descriptor above standard error closes at exec; the report pipe, already close-on-exec,
// stays open until then so that a failing exec can still be reported.
void closeInheritedDescriptorsAtExec(const LaunchPlan& plan) {
    if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    for (int fd = 3; fd <= plan.highestDescriptor; ++fd) {
        if (fd != plan.reportPipe)
            close(fd);
    }
}

// The program holds none of the caller's standard files: a caller whose output is a pipe (a
// script capturing it) would otherwise wait for its end as long as the program runs. What the
// program has to say goes to its log.
bool attachStandardFilesToNull(int nullDevice) {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (dup2(nullDevice, fd) < 0)
            return false;
    }
    return true;
}

[[noreturn]] void runProgram(const LaunchPlan& plan) {
    resetSignals();
    if (!attachStandardFilesToNull(plan.nullDevice) || chdir("/") != 0)
        reportAndExit(plan.reportPipe, errno);
    closeInheritedDescriptorsAtExec(plan);
    execve(plan.program, plan.arguments, environ);
    reportAndExit(plan.reportPipe, errno);
}

// The intermediate process leads a new session and exits at once, leaving the program to the
// system's reaper.
[[noreturn]] void runIntermediate(const LaunchPlan& plan) {
    if (setsid() < 0)
        reportAndExit(plan.reportPipe, errno);
    pid_t program = fork();
    if (program < 0)
        reportAndExit(plan.reportPipe, errno);
    if (program == 0)
        runProgram(plan);
    _exit(0);
}

OSStatus statusOfLaunchError(int error) {
    switch (error) {
    case ENOENT:
    case ENOEXEC:
    case EACCES:
    case EISDIR:
    case ENOTDIR:
    case ELIBBAD:
        return kLSNoExecutableErr;
    case ENOMEM:
    case EAGAIN:
        return memFullErr;
    default:
        return kLSUnknownErr;
    }
}

int highestOpenDescriptor() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 65535;
    return static_cast<int>(limit.rlim_cur) - 1;
}

// What the program's processes reported: nothing (end of file) once the exec succeeded.
int readLaunchError(int reportPipe) {
    int error = 0;
    ssize_t got;
    do {
        got = read(reportPipe, &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    return got == sizeof error ? error : 0;
}

void reap(pid_t child) {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

OSStatus StartDetached(const std::string& program) {
    int nullDevice = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nullDevice < 0)
        return statusOfLaunchError(errno);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        int error = errno;
        close(nullDevice);
        return statusOfLaunchError(error);
    }
    char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    LaunchPlan plan{program.c_str(), arguments, nullDevice, report[1], highestOpenDescriptor()};

    pid_t intermediate = fork();
    int forkError = errno;
    if (intermediate == 0)
        runIntermediate(plan);
    close(report[1]);
    close(nullDevice);
    if (intermediate < 0) {
        close(report[0]);
        return statusOfLaunchError(forkError);
    }
    int launchError = readLaunchError(report[0]);
    close(report[0]);
    reap(intermediate);
    return launchError == 0 ? noErr : statusOfLaunchError(launchError);
}
