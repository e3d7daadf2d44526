#include "PlugInFolders.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

std::vector<std::string> plugInFoldersFor(const CommandLine& line) {
    if (line.plugInFolder)
        return {*line.plugInFolder};
    std::vector<std::string> folders;
    if (const char* home = std::getenv("HOME"); home && *home)
        folders.push_back(std::string(home) + "/Library/Contextual Menu Items");
    folders.push_back(TONDRA_BUILD_PLUGINS_DIR);
    return folders;
}

std::vector<std::string> plugInBundlesIn(const std::string& folder) {
    std::vector<std::string> bundles;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return bundles;
    for (const auto& entry : entries) {
        if (entry.path().extension() == ".plugin" && entry.is_directory(error))
            bundles.push_back(entry.path().string());
    }
    std::sort(bundles.begin(), bundles.end());
    return bundles;
}
