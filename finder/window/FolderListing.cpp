#include "FolderListing.h"
#include "ItemComments.h"

#include "CarbonCore/Files.h"
#include "CarbonCore/MacErrors.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <unordered_set>

namespace {

constexpr std::string_view kSidecarPrefix = "._";

OSErr statusOf(const std::error_code& error) {
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
        return fnfErr;
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        return permErr;
    return ioErr;
}

// Finder information that cannot be read counts as none: the item is listed all the same.
bool isAliasFile(const std::string& path) {
    FSRef item{};
    FSCatalogInfo info{};
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &item, nullptr) != noErr ||
        FSGetCatalogInfo(&item, kFSCatInfoFinderInfo, &info, nullptr, nullptr, nullptr) != noErr)
        return false;
    FileInfo finderInfo{};
    std::memcpy(&finderInfo, info.finderInfo, sizeof finderInfo);
    return (finderInfo.finderFlags & kIsAlias) != 0;
}

std::string loweredName(const std::string& name) {
    std::string lowered(name.size(), '\0');
    std::ranges::transform(name, lowered.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

// In isListedBefore's order, each name lowered once: a sort compares about n log n pairs.
void sortAsListed(std::vector<FolderItem>& items) {
    std::vector<std::pair<std::string, FolderItem>> keyed;
    keyed.reserve(items.size());
    for (FolderItem& item : items)
        keyed.emplace_back(loweredName(item.name), std::move(item));
    std::ranges::sort(keyed, [](const auto& left, const auto& right) {
        if (left.first != right.first)
            return left.first < right.first;
        return left.second.name < right.second.name;
    });
    items.clear();
    for (auto& [lowered, item] : keyed)
        items.push_back(std::move(item));
}

} // namespace

bool isListedBefore(const std::string& left, const std::string& right) {
    // The unsigned parameter matters: std::tolower is undefined for the negative values that bytes
    // above 127 can have as plain char.
    auto lower = [](unsigned char c) { return std::tolower(c); };
    bool less = std::ranges::lexicographical_compare(left, right, {}, lower, lower);
    bool greater = std::ranges::lexicographical_compare(right, left, {}, lower, lower);
    // "a" and "A" are neither less nor greater when case is ignored, so their bytes decide and "A"
    // comes first.
    return less || (!greater && left < right);
}

OSErr listFolder(const std::string& folder, std::vector<FolderItem>* items) {
    items->clear();
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return statusOf(error);
    // Finder information lives in an item's sidecar: an item without one is no alias file, and
    // asking the File Manager for each item of a large folder would cost more than the listing.
    // The names of the items that may have Finder information:
    std::unordered_set<std::string> withSidecars;
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        std::string name = entries->path().filename().string();
        if (name.starts_with(kSidecarPrefix))
            withSidecars.insert(name.substr(kSidecarPrefix.size()));
        if (name.starts_with("."))
            continue;
        FolderItem item{name, entries->path().string(), false, {}};
        std::error_code ignored;
        item.isFolder = entries->is_directory(ignored);
        // A link shows what it leads to, whose sidecar may be anywhere.
        if (entries->is_symlink(ignored))
            withSidecars.insert(name);
        readItemComment(item.path, &item.comment);
        items->push_back(std::move(item));
    }
    if (error)
        return statusOf(error);
    for (FolderItem& item : *items)
        item.isAlias = !item.isFolder && withSidecars.contains(item.name) && isAliasFile(item.path);
    sortAsListed(*items);
    return noErr;
}
