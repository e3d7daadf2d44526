/*
 * Checks icns bytes with icnsutils and gives files custom icons. The check writes the family to
 * the scratch folder, has icns2png list and extract it, then looks for a PNG. The icon giver
 * replaces the icon resource first and then rewrites the Finder flags through the same FSRef.
 */
#include "IconTestSupport.h"

#include "CarbonCore/Resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

std::optional<bool> Icns2PngAccepts(const ScratchFolder& scratch,
                                    const std::vector<UInt8>& family) {
    if (std::system("command -v icns2png > /dev/null 2>&1") != 0)
        return std::nullopt;
    std::string file = scratch.path("checked.icns");
    WriteBytes(file, family);
    std::string out = scratch.makeFolder("extracted");
    bool listed = std::system(("icns2png -l " + file + " > /dev/null 2>&1").c_str()) == 0;
    bool extracted =
        std::system(("icns2png -x -o " + out + " " + file + " > /dev/null 2>&1").c_str()) == 0;
    bool wrote = false;
    for (const auto& entry : std::filesystem::directory_iterator(out))
        wrote = wrote || entry.path().extension() == ".png";
    return listed && extracted && wrote;
}

void GiveCustomIcon(const std::string& itemPath, const std::vector<UInt8>& family, bool setFlag) {
    FSRef ref = RefOf(itemPath);
    ResFileRefNum file = FSOpenResFile(&ref, fsWrPerm);
    ASSERT_GT(file, 0);
    // Get1Resource looks only in the current resource file, which FSOpenResFile has just set. A
    // removed resource no longer belongs to the map, so its handle is disposed of here.
    if (Handle old = Get1Resource(kIconFamilyType, kCustomIconResource)) {
        RemoveResource(old);
        DisposeHandle(old);
    }
    Handle data = nullptr;
    ASSERT_EQ(PtrToHand(family.data(), &data, static_cast<long>(family.size())), noErr);
    // The resource map owns the handle from here on, and CloseResFile frees it.
    AddResource(data, kIconFamilyType, kCustomIconResource, nullptr);
    EXPECT_EQ(ResError(), noErr);
    CloseResFile(file);
    ASSERT_EQ(ResError(), noErr);

    FSCatalogInfo info{};
    ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoFinderInfo, &info, nullptr, nullptr, nullptr),
              noErr);
    FileInfo finderInfo;
    std::memcpy(&finderInfo, info.finderInfo, sizeof finderInfo);
    // Only this one bit changes, so the file's type, creator and other flags survive the write
    // back.
    finderInfo.finderFlags = setFlag ? (finderInfo.finderFlags | kHasCustomIcon)
                                     : (finderInfo.finderFlags & ~kHasCustomIcon);
    std::memcpy(info.finderInfo, &finderInfo, sizeof finderInfo);
    ASSERT_EQ(FSSetCatalogInfo(&ref, kFSCatInfoFinderInfo, &info), noErr);
}
