// The Finder's open windows, front to back. The front one is the scripting target's window 1:
// its folder is the insertion location and the window's target.
#pragma once

#include "FolderWindow.h"
#include "FrontWindow.h"

#include <vector>

class FinderWindows {
  public:
    // host and desktopFolder (the insertion location while no window is open) outlive this.
    FinderWindows(const PlugInHost& host, std::string desktopFolder);
    ~FinderWindows();
    FinderWindows(const FinderWindows&) = delete;
    FinderWindows& operator=(const FinderWindows&) = delete;

    // Opens a window on folder (absolute, without symbolic links) in front of the others.
    FolderWindow* open(const std::string& folder);

    // Front to back.
    const std::vector<FolderWindow*>& windows() const { return mWindows; }
    void bringToFront(FolderWindow* window);

    // What the scripting target answers for window 1; it follows the front window.
    const FrontWindow* front() const { return &mFront; }

    // Shows afresh each window whose folder is changedPath or holds it, once the requests
    // already arrived are handled (see FolderWindow::requestRefresh).
    void refresh(const std::string& changedPath);

  private:
    void forget(FolderWindow* window);
    void frontChanged();

    const PlugInHost& mHost;
    std::string mDesktopFolder;
    std::vector<FolderWindow*> mWindows;
    FrontWindow mFront;
};
