// An existing item the user agreed to replace, kept until what replaces it is complete. It is
// moved aside within its own folder under a hidden name, ".tondra-replaced-<pid>-<name>" (its
// AppleDouble sidecar and comment travel with it), so that the name is free for the paste; once
// the paste is over it is removed for good when the new item took its place, or put back under
// its own name when the paste failed. Should the agent end in between, the item stays whole
// under the hidden name, where the user finds it.
#pragma once

#include "Cocoa/NSFileManager.h"
#include "Cocoa/NSString.h"

#include <optional>
#include <utility>

class ReplacedItem {
  public:
    // Moves the item at `path` aside; nothing, with the item left where it is, when it cannot
    // be (the handler hears why).
    static std::optional<ReplacedItem> setAside(const NSString& path,
                                                NSFileManagerHandler* handler);

    // Ends the replacement once the paste is over: with `pasted`, the new item stands at the
    // path and the set-aside item is removed; otherwise the item goes back to its path. Both
    // are logged when they cannot be done, and the item then stays under its hidden name.
    void settle(BOOL pasted, NSFileManagerHandler* handler) const;

  private:
    ReplacedItem(NSString path, NSString hiddenPath)
        : mPath(std::move(path)), mHiddenPath(std::move(hiddenPath)) {}

    NSString mPath;
    NSString mHiddenPath;
};
