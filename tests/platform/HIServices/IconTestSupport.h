// Helpers shared by the Icon Services tests: references, custom icons, and the independent
// icns reader of icnsutils.
#pragma once

#include "IconFamily.h"
#include "ScratchFolder.h"

#include "CarbonCore/Files.h"
#include "CarbonCore/MacMemory.h"
#include "HIServices/Icons.h"

#include <QBuffer>
#include <QImage>

#include <optional>

inline FSRef RefOf(const std::string& path) {
    FSRef ref{};
    FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr);
    return ref;
}

inline std::vector<UInt8> PNGOfColour(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

inline std::vector<UInt8> FamilyBytes(IconRef icon) {
    IconFamilyHandle family = nullptr;
    if (IconRefToIconFamily(icon, kSelectorAllAvailableData, &family) != noErr)
        return {};
    Handle handle = reinterpret_cast<Handle>(family);
    std::vector<UInt8> bytes(*handle, *handle + GetHandleSize(handle));
    DisposeHandle(handle);
    return bytes;
}

// The element types of a family, in order.
inline std::vector<OSType> ElementTypes(const std::vector<UInt8>& family) {
    std::vector<OSType> types;
    if (auto elements = IconFamily::Decode(family)) {
        for (const auto& element : *elements)
            types.push_back(element.type);
    }
    return types;
}

// Runs icnsutils' icns2png on the family; nothing when the tool is not installed, otherwise
// whether both listing and extracting succeeded and extraction wrote at least one PNG.
std::optional<bool> Icns2PngAccepts(const ScratchFolder& scratch, const std::vector<UInt8>& family);

// Gives the item a resource fork holding `family` as 'icns' -16455 and sets or clears
// kHasCustomIcon in its Finder flags.
void GiveCustomIcon(const std::string& itemPath, const std::vector<UInt8>& family,
                    bool setFlag = true);
