// A private pasteboard folder for each test (XDG_RUNTIME_DIR points at a scratch folder while
// the test runs), and helpers that put and read whole pasteboards.
#pragma once

#include "CoreFoundation/CFCppSupport.h"
#include "HIServices/Pasteboard.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

struct FlavorContents {
    std::string type;
    PasteboardFlavorFlags flags = 0;
    std::vector<UInt8> data;
    bool operator==(const FlavorContents&) const = default;
};

struct ItemContents {
    std::uintptr_t id = 0;
    std::vector<FlavorContents> flavors;
    bool operator==(const ItemContents&) const = default;
};

class PasteboardTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The folder that holds the pasteboards, and the file of one of them.
    std::string storeFolder() const;
    std::string storeFile(const std::string& name) const;
    // Makes the folder as the Pasteboard Manager would, for tests that plant files in it.
    void makeStoreFolder() const;

    ScratchFolder mScratch;

  private:
    std::optional<std::string> mSavedRuntimeDir;
};

CFRef<PasteboardRef> OpenPasteboard(const std::string& name);
OSStatus Put(PasteboardRef pasteboard, std::uintptr_t item, const std::string& type,
             const std::vector<UInt8>& data, PasteboardFlavorFlags flags = 0);
// Clears the pasteboard and puts the items, failing the test on any error, then synchronizes
// it so that every reference sees them.
void Fill(PasteboardRef pasteboard, const std::vector<ItemContents>& items);
// Reads every item and flavor; the first status that is not noErr ends the reading.
OSStatus ReadAll(PasteboardRef pasteboard, std::vector<ItemContents>& items);
std::vector<ItemContents> ReadAll(PasteboardRef pasteboard);
