/*
 * Looks up an item's custom icon by reading its sidecar, parsing the resource fork found there and
 * searching the resources for the icon family. Each step needs the one before it, and a failure in
 * any of them gives null.
 */
#include "CustomIcon.h"
#include "ResourceFork.h"
#include "SidecarFile.h"

#include "CarbonCore/MacErrors.h"

#include <algorithm>

IconRef NewCustomIconRef(const std::string& itemPath, bool isFolder) {
    std::string holder = isFolder ? itemPath + "/Icon\r" : itemPath;
    AppleDouble::Sidecar sidecar;
    if (AppleDouble::ReadSidecar(holder, sidecar) != noErr || sidecar.resourceFork.empty())
        return nullptr;
    std::vector<ResourceFork::Resource> resources;
    if (ResourceFork::Parse(sidecar.resourceFork, resources) != noErr)
        return nullptr;
    auto icon = std::find_if(resources.begin(), resources.end(), [](const auto& resource) {
        return resource.type == kIconFamilyType && resource.id == kCustomIconResource;
    });
    if (icon == resources.end())
        return nullptr;
    return NewIconRefFromFamily(std::move(icon->data));
}
