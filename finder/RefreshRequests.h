// The Finder's "update" event: another process (the agent, through NSWorkspace) tells it that
// an item changed, so that whatever shows the item or its folder shows it afresh.
#pragma once

#include "AE/AppleEvents.h"

#include <functional>
#include <string>

// Called with the POSIX path the event names; the item may no longer exist.
using RefreshListener = std::function<void(const std::string& path)>;

// The listener must outlive the installed handler.
void installRefreshHandler(const RefreshListener* listener);
void removeRefreshHandler();

// 'fndr'/'fupd' with the item as a file URL, file reference or alias.
OSErr handleRefreshRequest(const AppleEvent* event, AppleEvent* reply, SRefCon listener);
