/*
 * Chooses the folder for the front window, from --window or else the Desktop, and brings it to
 * canonical form. The Desktop's path goes through existingFolder as well, so both sources give an
 * existing absolute folder without symbolic links.
 */
#include "FrontWindow.h"

#include "CarbonCore/Folders.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <system_error>

std::optional<std::string> desktopFolder() {
    FSRef desktop;
    if (OSErr status = FSFindFolder(kUserDomain, kDesktopFolderType, kCreateFolder, &desktop)) {
        std::fprintf(stderr, "finder: cannot find the Desktop folder (%d)\n", status);
        return std::nullopt;
    }
    char path[PATH_MAX];
    if (FSRefMakePath(&desktop, reinterpret_cast<UInt8*>(path), sizeof path) != noErr)
        return std::nullopt;
    return std::string(path);
}

std::optional<std::string> existingFolder(const std::string& named) {
    // Symbolic links and "." or ".." are resolved once here, so that the folder's HFS path,
    // which is lexical, names it.
    std::error_code error;
    // canonical needs the path to exist, so a missing folder fails here and a plain file fails in
    // the test after it; both give the same message.
    std::filesystem::path folder = std::filesystem::canonical(named, error);
    if (error || !std::filesystem::is_directory(folder, error)) {
        std::fprintf(stderr, "finder: the window's folder %s is not a folder\n", named.c_str());
        return std::nullopt;
    }
    return folder.string();
}

std::optional<FrontWindow> frontWindowFor(const CommandLine& line) {
    // The Desktop is looked up just when --window was not given, as the lookup can create the
    // folder.
    std::optional<std::string> named = line.windowFolder ? line.windowFolder : desktopFolder();
    if (!named)
        return std::nullopt;
    std::optional<std::string> folder = existingFolder(*named);
    if (!folder)
        return std::nullopt;
    return FrontWindow{*folder};
}
