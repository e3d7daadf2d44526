/*
 * Chooses the folders to search, checks the one named on the command line and lists the bundles in
 * a folder. The functions share no state. Because plugInBundlesIn returns an empty list for a
 * folder it cannot open, plugInFolderOptionIsUsable is what tells the user that the named folder
 * is missing.
 */
#include "PlugInFolders.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

std::vector<std::string> plugInFoldersFor(const CommandLine& line) {
    if (line.plugInFolder)
        return {*line.plugInFolder};
    std::vector<std::string> folders;
    // With HOME unset or empty the user's folder is left out; an empty one would yield a path
    // starting at the root.
    if (const char* home = std::getenv("HOME"); home && *home)
        folders.push_back(std::string(home) + "/Library/Contextual Menu Items");
    folders.push_back(TONDRA_BUILD_PLUGINS_DIR);
    return folders;
}

bool plugInFolderOptionIsUsable(const CommandLine& line) {
    if (!line.plugInFolder)
        return true;
    const char* folder = line.plugInFolder->c_str();
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(*line.plugInFolder, error);
    if (status.type() == std::filesystem::file_type::directory)
        return true;
    // Tested before the error code, which is set for a missing path too and would select the
    // vaguer message.
    if (status.type() == std::filesystem::file_type::not_found)
        std::fprintf(stderr, "finder: the plug-in folder %s is missing\n", folder);
    else if (error)
        std::fprintf(stderr, "finder: the plug-in folder %s cannot be reached: %s\n", folder,
                     error.message().c_str());
    else
        std::fprintf(stderr, "finder: the plug-in folder %s is not a folder\n", folder);
    return false;
}

std::vector<std::string> plugInBundlesIn(const std::string& folder) {
    std::vector<std::string> bundles;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return bundles;
    for (const auto& entry : entries) {
        // The directory test follows symbolic links, so a link to a bundle folder counts; an entry
        // that cannot be examined does not.
        if (entry.path().extension() == ".plugin" && entry.is_directory(error))
            bundles.push_back(entry.path().string());
    }
    // Directory iteration has no defined order; sorting keeps the load order, and so the menu
    // order, the same between runs.
    std::sort(bundles.begin(), bundles.end());
    return bundles;
}
