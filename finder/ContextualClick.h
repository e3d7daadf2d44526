// One contextual click, as menu and choose make it: the Finder's session (its window and its
// scripting target), the plug-ins, and the context of the click.
#pragma once

#include "CommandLine.h"
#include "FinderSession.h"
#include "PlugInHost.h"

#include "AE/AECppSupport.h"

#include <memory>
#include <string>
#include <vector>

class ContextualClick {
  public:
    // The session and plug-ins of line, with the context of items (or, with --background, of
    // the window's folder alone). Nothing, with the reason on standard error, when an item
    // names nothing or the window has no folder.
    static std::unique_ptr<ContextualClick> begin(const CommandLine& line,
                                                  const std::vector<std::string>& items);

    ContextualClick(const ContextualClick&) = delete;
    ContextualClick& operator=(const ContextualClick&) = delete;
    ~ContextualClick();

    const PlugInHost& host() const { return mHost; }
    AEDesc* context() { return mContext.get(); }

  private:
    explicit ContextualClick(std::unique_ptr<FinderSession> session)
        : mSession(std::move(session)) {}

    std::unique_ptr<FinderSession> mSession;
    ScopedAEDesc mContext;
    PlugInHost mHost;
};
