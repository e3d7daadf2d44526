// What an operation could not do for a reason other than the user's own answer (no room, no
// permission, a folder pasted into itself, an item that no longer resolves), gathered while it
// runs, so that the user learns it once, at its end, in plain words: the log alone tells no one.
#pragma once

#include "Cocoa/NSString.h"

#include <QList>

#include <optional>

class PasteFailures {
  public:
    bool isEmpty() const { return mLines.isEmpty(); }
    void clear() { mLines.clear(); }

    // The item, by its source path (nothing for a clipboard item that no longer resolves, which
    // has no name), and why, one of the reasons below.
    void add(const std::optional<NSString>& source, const NSString& reason);
    // One line per item, in the order they were added: its name and the reason.
    NSString lines() const;

    // The reasons, in the user's language.
    static NSString itemNoLongerFound();
    static NSString itemInsideReplaced();
    static NSString replacedInsideItem();
    static NSString folderIntoItself();
    static NSString replacedNotSetAside();
    static NSString copiedNotErased();
    static NSString aliasNotMade();
    // The reason for a failure the file manager reported, from the system's error text it gave
    // (the "Error" of its error information): plain words for the errors a paste meets, the
    // system's text for others, and a general reason without one.
    static NSString ofFileManagerError(const std::optional<NSString>& errorText);

  private:
    QList<NSString> mLines;
};
