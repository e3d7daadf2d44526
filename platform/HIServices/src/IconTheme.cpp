/*
 * Finds PNG icons by name by walking the icon folders on disk. The folders are listed once, then
 * each name is tried with each theme, gathering that pair's images from all the folders into one
 * list. The first pair that yields an image ends the search, so one result never mixes names or
 * themes.
 */
#include "IconTheme.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 2> kThemes = {"Adwaita", "hicolor"};
constexpr std::size_t kMaxIconFileSize = 4 * 1024 * 1024;

// The order of the list is a precedence: the user's folder comes before the shared ones, and
// collectFromTheme keeps the first image it meets of a size. A variable that is set but empty
// counts as unset.
std::vector<fs::path> iconFolders() {
    std::vector<fs::path> folders;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (dataHome && *dataHome)
        folders.push_back(fs::path(dataHome) / "icons");
    else if (home && *home)
        folders.push_back(fs::path(home) / ".local/share/icons");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::string_view dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
    // Empty parts are skipped, so "/a::/b" gives /a/icons and /b/icons. The last part has no colon
    // after it, which empties dirs and ends the loop.
    while (!dirs.empty()) {
        std::size_t colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        if (!dir.empty())
            folders.push_back(fs::path(dir) / "icons");
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    }
    return folders;
}

// The edge length of a size folder named "NxN", or 0 for any other folder ("scalable",
// "NxN@2", ...).
int edgeOfSizeFolder(const std::string& name) {
    int width = 0;
    int height = 0;
    const char* begin = name.data();
    const char* end = begin + name.size();
    // "48x48" gives 48. "48x32" gives 0 because the edges differ, and "48x48@2" because text is
    // left after the second number.
    auto [afterWidth, widthError] = std::from_chars(begin, end, width);
    if (widthError != std::errc() || afterWidth == end || *afterWidth != 'x')
        return 0;
    auto [afterHeight, heightError] = std::from_chars(afterWidth + 1, end, height);
    if (heightError != std::errc() || afterHeight != end || width != height)
        return 0;
    return width;
}

void collectFromTheme(const fs::path& theme, const std::string& fileName,
                      std::vector<IconImage>& images) {
    // With an error code, a folder that is missing or can't be opened gives an empty iteration
    // instead of an exception; most theme and icon folder pairs need not exist.
    std::error_code error;
    for (const fs::directory_entry& sizeFolder : fs::directory_iterator(theme, error)) {
        int edge = edgeOfSizeFolder(sizeFolder.path().filename().string());
        // The list is shared by the calls for all icon folders, so a size found in an earlier
        // folder hides the same size in a later one.
        bool known = std::any_of(images.begin(), images.end(),
                                 [&](const IconImage& image) { return image.pixels == edge; });
        if (edge == 0 || known)
            continue;
        std::error_code contextError;
        for (const fs::directory_entry& context :
             fs::directory_iterator(sizeFolder.path(), contextError)) {
            fs::path candidate = context.path() / fileName;
            std::error_code statError;
            if (!fs::is_regular_file(candidate, statError))
                continue;
            // A file that can't be read leaves the size open, and the next context folder is
            // tried. The break keeps it to one image per size.
            if (auto bytes = ReadSmallFile(candidate.string(), kMaxIconFileSize)) {
                images.push_back({edge, std::move(*bytes)});
                break;
            }
        }
    }
}

} // namespace

std::vector<IconImage> ThemeIconImages(const std::vector<std::string>& names) {
    std::vector<fs::path> folders = iconFolders();
    for (const std::string& name : names) {
        std::string fileName = name + ".png";
        for (std::string_view theme : kThemes) {
            std::vector<IconImage> images;
            for (const fs::path& folder : folders)
                collectFromTheme(folder / theme, fileName, images);
            if (!images.empty())
                return images;
        }
    }
    return {};
}
