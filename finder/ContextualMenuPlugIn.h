// One contextual-menu plug-in as the host holds it: the bundle, and the object made by the
// bundle's factory, held through its contextual-menu interface and released when this goes.
#pragma once

#include "HIToolbox/ContextualMenuPlugins.h"

#include <memory>
#include <string>

class ContextualMenuPlugIn {
  public:
    // Loads the bundle by its Info.plist alone: the factory registered for the contextual-menu
    // type makes the object, which is asked for the contextual-menu interface. Nothing when any
    // step fails; the reason goes to standard error.
    static std::unique_ptr<ContextualMenuPlugIn> load(const std::string& bundlePath);

    ContextualMenuPlugIn(const ContextualMenuPlugIn&) = delete;
    ContextualMenuPlugIn& operator=(const ContextualMenuPlugIn&) = delete;
    ~ContextualMenuPlugIn();

    const std::string& bundlePath() const { return mBundlePath; }
    const std::string& identifier() const { return mIdentifier; }

    OSStatus examineContext(const AEDesc* context, AEDescList* commandList);
    OSStatus handleSelection(AEDesc* context, SInt32 commandID);
    void postMenuCleanup();

  private:
    ContextualMenuPlugIn(std::string bundlePath, std::string identifier,
                         ContextualMenuInterfaceStruct** interface);

    std::string mBundlePath;
    std::string mIdentifier;
    ContextualMenuInterfaceStruct** mInterface;
};
