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
    return resolved.has_filename() ? resolved : resolved.parent_path();
}

} // namespace

FinderWindows::FinderWindows(const PlugInHost& host, std::string desktopFolder)
    : m_host(host), m_desktopFolder(std::move(desktopFolder)), m_front{m_desktopFolder} {}

FinderWindows::~FinderWindows() {
    std::vector<FolderWindow*> open;
    open.swap(m_windows);
    for (FolderWindow* window : open)
        delete window;
}

FolderWindow* FinderWindows::open(const std::string& folder) {
    FolderWindowEvents events{
        [this](FolderWindow* window) { bringToFront(window); },
        [this](FolderWindow* window) { forget(window); },
        [this](const std::string& inner) { open(inner); },
    };
    auto* window = new FolderWindow(folder, m_host, std::move(events));
    m_windows.insert(m_windows.begin(), window);
    frontChanged();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void FinderWindows::bringToFront(FolderWindow* window) {
    auto found = std::ranges::find(m_windows, window);
    if (found == m_windows.end() || found == m_windows.begin())
        return;
    m_windows.erase(found);
    m_windows.insert(m_windows.begin(), window);
    frontChanged();
}

void FinderWindows::refresh(const std::string& changedPath) {
    std::filesystem::path changed = comparable(changedPath);
    for (FolderWindow* window : m_windows) {
        std::filesystem::path folder = window->folder();
        if (folder == changed || folder == changed.parent_path())
            window->requestRefresh();
    }
}

void FinderWindows::forget(FolderWindow* window) {
    std::erase(m_windows, window);
    frontChanged();
}

void FinderWindows::frontChanged() {
    m_front.folder = m_windows.empty() ? m_desktopFolder : m_windows.front()->folder();
}
