// The contextual-menu plug-ins the Finder stand-in has loaded, in the order it found them.
#pragma once

#include "ContextualMenuPlugIn.h"

#include <memory>
#include <string>
#include <vector>

class PlugInHost {
  public:
    // Loads every plug-in bundle of the folders, in order. A bundle whose identifier an earlier
    // one already has is left alone (a user's copy in ~/Library wins over the build's), and one
    // that fails to load is reported and skipped.
    static PlugInHost loadFrom(const std::vector<std::string>& folders);

    const std::vector<std::unique_ptr<ContextualMenuPlugIn>>& plugIns() const { return mPlugIns; }

  private:
    std::vector<std::unique_ptr<ContextualMenuPlugIn>> mPlugIns;
};
