// One item of the clipboard as a paste found it when it began: its alias data, the path its
// record resolved to then, and the object found there. Measuring the items for the progress
// and pasting them share that one resolution.
#pragma once

#include "Cocoa/NSData.h"
#include "Cocoa/NSString.h"

#include <optional>
#include <sys/stat.h>
#include <utility>

class ClipboardItem {
  public:
    // Resolves the record once; an item that cannot be found then has no source.
    static ClipboardItem find(NSData aliasData);

    const NSData& aliasData() const { return mAliasData; }
    // Where the item was found when the paste began.
    const std::optional<NSString>& foundSource() const { return mFoundSource; }
    // What was found there (lstat), when there is a found source.
    const struct stat& foundStatus() const { return mFoundStatus; }
    // Where the item is now: the path found when the paste began while the same object is
    // still there, or else what the record resolves to now (nothing for an item that is gone),
    // as though it had not been resolved before.
    std::optional<NSString> currentSource() const;

  private:
    explicit ClipboardItem(NSData aliasData) : mAliasData(std::move(aliasData)) {}

    NSData mAliasData;
    std::optional<NSString> mFoundSource;
    struct stat mFoundStatus {};
};
