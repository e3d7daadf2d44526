// The workspace: what this platform's applications ask of the user's desktop, here the Finder's
// refresh request.
#pragma once

#include "Cocoa/NSObject.h"
#include "Cocoa/NSString.h"

class NSWorkspace : public NSObject {
  public:
    static NSWorkspace* sharedWorkspace();

    // Tells the Finder that the folder (or item) at path changed, so that a window showing it,
    // or the folder holding it, shows it afresh. The Finder is the user's own running Finder
    // (signature 'MACS'), reached with a "update" event on the session bus without waiting
    // for it; nothing happens when none runs.
    void noteFileSystemChanged(const NSString& path);

  private:
    NSWorkspace() = default;
};
