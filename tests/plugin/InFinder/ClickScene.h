// A contextual click staged in this process: a scratch home with the user's protected folders,
// a private clipboard store, a Finder window, and a secure-removal tool that `which` finds or
// not. The environment a test changes is restored when the scene ends.
#pragma once

#include "ScratchFolder.h"
#include "StagedFinder.h"

#include "AE/AEDataModel.h"
#include "CarbonCore/MacTypes.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class ClickScene {
  public:
    ClickScene();
    ~ClickScene();
    ClickScene(const ClickScene&) = delete;
    ClickScene& operator=(const ClickScene&) = delete;

    const ScratchFolder& folder() const { return mFolder; }
    std::string home() const { return mFolder.path("Home"); }
    std::string window() const { return mFolder.path("Window"); }
    StagedFinder& finder() { return mFinder; }

    // Whether "/usr/bin/which srm" names a tool: it searches PATH.
    void setToolPresent(bool present);
    // Makes the clipboard store unusable: its folder open to other users.
    void breakClipboardStore();

    // The private clipboard holding the items, as cut (kTondraCmdCut) or copied.
    void putOnClipboard(const std::vector<std::string>& paths, SInt32 commandID);

    // ShowSubmenu as another process stores it; nothing removes it.
    void storeShowSubmenu(const std::optional<std::string>& plistValue);

    // A scratch folder on another volume than the scene's (a tmpfs of the machine), removed
    // with the scene; nothing when the machine offers none.
    std::optional<std::string> folderOnAnotherVolume();

    // The commands offered for a click on the items, printed as the Finder prints its menu.
    std::string menuFor(const std::vector<std::string>& paths);
    std::string menuFor(const AEDesc* context);

  private:
    void setVariable(const char* name, const std::optional<std::string>& value);

    ScratchFolder mFolder;
    StagedFinder mFinder;
    std::optional<std::string> mOtherVolume;
    std::map<std::string, std::optional<std::string>> mSavedEnvironment;
};
