// The Finder stand-in while a command runs: its front window, and its scripting target
// answering events, those its plug-ins send it within their calls and those of other processes.
#pragma once

#include "CommandLine.h"
#include "FrontWindow.h"

#include <memory>

class FinderSession {
  public:
    // Nothing, with the reason on standard error, when the window's folder is no folder.
    static std::unique_ptr<FinderSession> open(const CommandLine& line);

    FinderSession(const FinderSession&) = delete;
    FinderSession& operator=(const FinderSession&) = delete;
    ~FinderSession();

    const FrontWindow& window() const { return mWindow; }

  private:
    explicit FinderSession(FrontWindow window);

    FrontWindow mWindow;
};
