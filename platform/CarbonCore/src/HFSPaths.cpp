/*
 * Translates whole paths between POSIX form and the HFS form "Volume:folder:file". Going to HFS,
 * the path is cleaned, its volume looked up, and the mount point's components replaced by the
 * volume name. Going back, the first part is looked up as a volume name and its mount point
 * becomes the start of the path. Each remaining component goes through the name conversion, and
 * unusable input gives nullopt.
 */
#include "CarbonCore/HFSPaths.h"
#include "Volumes.h"

#include <vector>

namespace {

// Keeps empty parts, so "a::b" gives "a", "" and "b", and empty text gives one empty part. The
// result therefore has at least one element. The parts are views into text, which must outlive
// them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

bool isDotName(std::string_view name) {
    return name == "." || name == "..";
}

// The components of an absolute POSIX path, without empty ones; nothing for a relative path or
// one with "." or "..".
std::optional<std::vector<std::string_view>> posixComponents(std::string_view path) {
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::vector<std::string_view> components;
    for (std::string_view part : split(path.substr(1), '/')) {
        if (part.empty())
            continue;
        if (isDotName(part))
            return std::nullopt;
        components.push_back(part);
    }
    return components;
}

// Tells how many leading components belong to the mount point: 0 for "/", 2 for "/mnt/usb".
size_t componentCount(std::string_view mountPoint) {
    if (mountPoint == "/")
        return 0;
    return split(mountPoint.substr(1), '/').size();
}

} // namespace

std::optional<std::string> HFSPathFromPOSIXPath(std::string_view posixPath) {
    std::optional<std::vector<std::string_view>> components = posixComponents(posixPath);
    if (!components)
        return std::nullopt;
    std::string normalized;
    for (std::string_view component : *components)
        normalized.append("/").append(component);
    if (normalized.empty())
        normalized = "/";
    std::optional<Volume> volume = VolumeContainingPath(normalized);
    if (!volume)
        return std::nullopt;
    std::string hfsPath = volume->name + ":";
    // With a volume "USB" mounted at "/mnt/usb", "/mnt/usb/a/b" skips two components and gives
    // "USB:a:b". The mount point itself gives "USB:".
    size_t first = componentCount(volume->mountPoint);
    for (size_t i = first; i < components->size(); ++i) {
        if (i > first)
            hfsPath.push_back(':');
        hfsPath.append(HFSNameFromPOSIXName((*components)[i]));
    }
    return hfsPath;
}

std::optional<std::string> POSIXPathFromHFSPath(std::string_view hfsPath) {
    if (hfsPath.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::vector<std::string_view> parts = split(hfsPath, ':');
    // One trailing colon is allowed, so "USB:" means the volume's root. A second one leaves an
    // empty part that the loop rejects.
    if (parts.size() > 1 && parts.back().empty())
        parts.pop_back();
    if (parts[0].empty())
        return std::nullopt;
    std::optional<Volume> volume = VolumeWithName(parts[0]);
    if (!volume)
        return std::nullopt;
    std::string posixPath = volume->mountPoint;
    for (size_t i = 1; i < parts.size(); ++i) {
        // "." and ".." are refused because POSIX would read them as steps through folders, not as
        // names.
        if (parts[i].empty() || isDotName(parts[i]))
            return std::nullopt;
        if (posixPath != "/")
            posixPath.push_back('/');
        posixPath.append(POSIXNameFromHFSName(parts[i]));
    }
    return posixPath;
}
