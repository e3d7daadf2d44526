// finder window [FOLDER...]: the Finder with real windows, one per folder (the first in front),
// serving its plug-ins and other processes until the last window closes or SIGTERM or SIGINT.
#include "DisplayPresence.h"
#include "FinderCommands.h"
#include "FinderWindows.h"
#include "PlugInFolders.h"
#include "RefreshRequests.h"
#include "ScriptingHandlers.h"

#include "AE/AETransport.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// SIGTERM and SIGINT arrive as readable data and end the run loop.
int openStopSignals() {
    sigset_t stopSet;
    sigemptyset(&stopSet);
    sigaddset(&stopSet, SIGTERM);
    sigaddset(&stopSet, SIGINT);
    if (sigprocmask(SIG_BLOCK, &stopSet, nullptr) != 0)
        return -1;
    return signalfd(-1, &stopSet, SFD_CLOEXEC | SFD_NONBLOCK);
}

std::optional<std::vector<std::string>> foldersToShow(const CommandLine& line) {
    std::vector<std::string> named = line.arguments;
    if (named.empty()) {
        std::optional<std::string> folder = line.windowFolder ? line.windowFolder : desktopFolder();
        if (!folder)
            return std::nullopt;
        named.push_back(*folder);
    }
    std::vector<std::string> folders;
    for (const std::string& name : named) {
        std::optional<std::string> folder = existingFolder(name);
        if (!folder)
            return std::nullopt;
        folders.push_back(*folder);
    }
    return folders;
}

int runWindows(const CommandLine& line, const std::vector<std::string>& folders,
               const std::string& desktop) {
    // Before the application starts its threads (the display connection has one), so that
    // they all block the signals too and none of them dies of one.
    int stopSignals = openStopSignals();
    if (stopSignals < 0) {
        std::perror("finder: cannot watch for SIGTERM and SIGINT");
        return kExitFailure;
    }
    static int argc = 1;
    static char name[] = "finder";
    static char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Finder"));

    QSocketNotifier stopNotifier(stopSignals, QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &application,
                     [] { QApplication::quit(); });

    PlugInHost host = PlugInHost::loadFrom(plugInFoldersFor(line));
    int status = kExitSuccess;
    {
        FinderWindows windows(host, desktop);
        installScriptingHandlers(windows.front());
        const RefreshListener refresh = [&windows](const std::string& path) {
            windows.refresh(path);
        };
        installRefreshHandler(&refresh);
        // Events of other processes are answered from the run loop, as they arrive.
        std::unique_ptr<QSocketNotifier> events;
        if (int transport = AEGetTransportFileDescriptor(); transport >= 0) {
            events = std::make_unique<QSocketNotifier>(transport, QSocketNotifier::Read);
            QObject::connect(events.get(), &QSocketNotifier::activated, &application,
                             [] { AEProcessPendingEvents(); });
        }
        for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
            windows.open(*folder);
        status = application.exec() == 0 ? kExitSuccess : kExitFailure;
        removeRefreshHandler();
        removeScriptingHandlers();
    }
    // The plug-ins go after the windows whose clicks they were examining.
    host = PlugInHost();
    close(stopSignals);
    return status;
}

} // namespace

int runWindowCommand(const CommandLine& line) {
    if (!displayIsPresent()) {
        std::fputs(
            "finder: no display to show windows on (set DISPLAY, or QT_QPA_PLATFORM=offscreen "
            "to draw off screen)\n",
            stderr);
        return kExitFailure;
    }
    if (line.background) {
        std::fputs("finder: --background is for menu and choose\n", stderr);
        return kExitUsage;
    }
    std::optional<std::vector<std::string>> folders = foldersToShow(line);
    std::optional<std::string> desktop = desktopFolder();
    if (!folders || !desktop)
        return kExitFailure;
    std::optional<std::string> canonicalDesktop = existingFolder(*desktop);
    if (!canonicalDesktop)
        return kExitFailure;
    return runWindows(line, *folders, *canonicalDesktop);
}
