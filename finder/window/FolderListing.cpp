#include "FolderListing.h"
#include "ItemComments.h"

#include "CarbonCore/MacErrors.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

OSErr statusOf(const std::error_code& error) {
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
        return fnfErr;
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        return permErr;
    return ioErr;
}

bool comesBefore(const FolderItem& left, const FolderItem& right) {
    auto lower = [](unsigned char c) { return std::tolower(c); };
    bool less = std::ranges::lexicographical_compare(left.name, right.name, {}, lower, lower);
    bool greater = std::ranges::lexicographical_compare(right.name, left.name, {}, lower, lower);
    return less || (!greater && left.name < right.name);
}

} // namespace

OSErr listFolder(const std::string& folder, std::vector<FolderItem>* items) {
    items->clear();
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return statusOf(error);
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        std::string name = entries->path().filename().string();
        if (name.starts_with("."))
            continue;
        FolderItem item{name, entries->path().string(), false, {}};
        std::error_code ignored;
        item.isFolder = entries->is_directory(ignored);
        readItemComment(item.path, &item.comment);
        items->push_back(std::move(item));
    }
    if (error)
        return statusOf(error);
    std::ranges::sort(*items, comesBefore);
    return noErr;
}
