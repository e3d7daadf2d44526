// A scratch folder of files and a private pasteboard folder for each clipboard test, with
// Finder-style contexts built from the files and a raw view of the clipboard's items.
#pragma once

#include "AE/AEDataModel.h"
#include "CarbonCore/MacTypes.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// One item of the clipboard as the Pasteboard Manager holds it.
struct ClipboardItem {
    std::uintptr_t id = 0;
    std::vector<std::string> flavors;
    std::vector<UInt8> firstFlavorData;
};

class ClipboardTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A file of the scratch folder, made on first use.
    std::string file(const std::string& name);

    ScratchFolder mFiles;

  private:
    ScratchFolder mRuntime;
    std::optional<std::string> mSavedRuntimeDir;
};

// A list context. Each entry is a path, made into an 'fsrf' item, or one of the markers below.
inline const std::string kGarbageFileRef = "<80 garbage bytes as 'fsrf'>";
inline const std::string kTextItem = "<a 'TEXT' item>";
AEDescList MakeContext(const std::vector<std::string>& entries);

std::vector<ClipboardItem> ClipboardItems();
std::vector<std::string> ResolvedPaths(const std::vector<std::vector<UInt8>>& files);
