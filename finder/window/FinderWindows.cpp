/*
 * Keeps the open windows front to back and copies the front one's folder into mFront after each
 * change of that order. The windows report through callbacks: activation moves one to the start,
 * closing takes it out, and a folder opened in one gets a window of its own.
 */
#include "FinderWindows.h"

#include <algorithm>
#include <filesystem>

namespace {

// Symbolic links and dots resolved as far as the path exists: window folders are kept that way.
// A trailing separator ("Folder/") names the folder itself.
std::filesystem::path comparable(const std::string& path) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    if (error)
        resolved = std::filesystem::path(path).lexically_normal();
    // "/a/b/" has no file name, and its parent path is "/a/b".
    return resolved.has_filename() ? resolved : resolved.parent_path();
}

} // namespace

FinderWindows::FinderWindows(const PlugInHost& host, std::string desktopFolder)
    : mHost(host), mDesktopFolder(std::move(desktopFolder)), mFront{mDesktopFolder} {}

FinderWindows::~FinderWindows() {
    // Deletion walks a separate vector: should a window call back meanwhile, forget changes the
    // emptied mWindows.
    std::vector<FolderWindow*> open;
    open.swap(mWindows);
    for (FolderWindow* window : open)
        delete window;
}

FolderWindow* FinderWindows::open(const std::string& folder) {
    FolderWindowEvents events{
        [this](FolderWindow* window) { bringToFront(window); },
        [this](FolderWindow* window) { forget(window); },
        [this](const std::string& inner) { open(inner); },
    };
    auto* window = new FolderWindow(folder, mHost, std::move(events));
    // Listed before it is shown, so an activation event finds it already first.
    mWindows.insert(mWindows.begin(), window);
    frontChanged();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void FinderWindows::bringToFront(FolderWindow* window) {
    auto found = std::ranges::find(mWindows, window);
    if (found == mWindows.end() || found == mWindows.begin())
        return;
    mWindows.erase(found);
    mWindows.insert(mWindows.begin(), window);
    frontChanged();
}

void FinderWindows::refresh(const std::string& changedPath) {
    std::filesystem::path changed = comparable(changedPath);
    for (FolderWindow* window : mWindows) {
        std::filesystem::path folder = window->folder();
        // A change to /a/b refreshes windows on /a/b and on /a, but not one on /a/b/c.
        if (folder == changed || folder == changed.parent_path())
            window->requestRefresh();
    }
}

void FinderWindows::forget(FolderWindow* window) {
    std::erase(mWindows, window);
    frontChanged();
}

void FinderWindows::frontChanged() {
    mFront.folder = mWindows.empty() ? mDesktopFolder : mWindows.front()->folder();
}
