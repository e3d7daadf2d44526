/*
 * Ties the scripting handlers to one session's life: they are given the address of mWindow, so
 * they are installed once the session has its final place on the heap, and removed before the
 * window goes.
 */
#include "FinderSession.h"
#include "ScriptingHandlers.h"

std::unique_ptr<FinderSession> FinderSession::open(const CommandLine& line) {
    std::optional<FrontWindow> window = frontWindowFor(line);
    if (!window)
        return nullptr;
    std::unique_ptr<FinderSession> session(new FinderSession(std::move(*window)));
    installScriptingHandlers(&session->mWindow);
    return session;
}

FinderSession::FinderSession(FrontWindow window) : mWindow(std::move(window)) {}

FinderSession::~FinderSession() {
    removeScriptingHandlers();
}
